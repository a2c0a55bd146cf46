// An index that no longer agrees with its table (a record changed by another
// program that did not have this index open, a crash between a record and
// its keys) never hangs a walk or shortens it: every entry is visited once,
// and the disagreement is an error the caller sees.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tables/files/file_io.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

// Overwrites the first field of record recno in the file, as a program that
// does not know the index would.
void edit_behind_the_engine(const std::string& path, uint32_t recno, const std::string& value) {
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  char h[12];
  ASSERT_TRUE(read_at(fd, h, sizeof h, 0));
  auto u16 = [&](int at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(h[at]) | (static_cast<unsigned char>(h[at + 1]) << 8));
  };
  uint64_t at = u16(8) + static_cast<uint64_t>(recno - 1) * u16(10) + 1;
  ASSERT_TRUE(write_at(fd, value.data(), value.size(), at));
  ::close(fd);
}

struct Walked {
  std::vector<uint32_t> recnos;
  int errors = 0;
};

// Skips from the top to the end, at most 100 steps.
Walked walk_order() {
  Walked w;
  for (testkit::must(go_top()); !eof() && w.recnos.size() < 100;) {
    w.recnos.push_back(recno());
    if (!skip(1).ok()) ++w.errors;
  }
  return w;
}

class StaleIndex : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", std::string(i < 10 ? "K0" : "K") + std::to_string(i)).ok());
    }
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    EXPECT_OK(close_all());
  }
  testing::TestFolder dir_;
};

TEST_P(StaleIndex, WalkVisitsEveryEntryOnceAndReportsTheDisagreement) {
  std::vector<uint32_t> all;
  for (uint32_t i = 1; i <= 20; ++i) all.push_back(i);
  // A record key now after its entry used to end the walk there with OK; one
  // now before its entry sent it back to that key again and again.
  for (const char* changed : {"K99", "A00"}) {
    SCOPED_TRACE(changed);
    edit_behind_the_engine(dir_.file("ROBA.DBF"), 5, changed);
    ASSERT_TRUE(use("ROBA", {.exclusive = GetParam(), .indexes = {"ROBA_S"}}).ok());
    Walked w = walk_order();
    EXPECT_EQ(w.recnos, all);
    EXPECT_EQ(w.errors, 1);
    EXPECT_OK(close_all());
  }
}

TEST_P(StaleIndex, AKeyChangedThroughTheIndexElsewhereIsNoDisagreement) {
  // Another open changes record 5's key through the index while this one
  // stands on it and has read the record again: the walk goes on from the
  // record's new place, without an error.
  if (GetParam()) GTEST_SKIP() << "needs two shared opens";
  ASSERT_TRUE(use("ROBA", {.alias = "A", .exclusive = false, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(seek(rt::Value("K05")).ok());
  ASSERT_TRUE(use("ROBA", {.alias = "B", .exclusive = false, .new_area = true, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(seek(rt::Value("K05")).ok());
  ASSERT_TRUE(replace("ROBS_", "K16").ok());
  ASSERT_TRUE(commit().ok());
  select_alias("A");
  ASSERT_TRUE(skip(0).ok());
  EXPECT_TRUE(skip(1).ok());
  EXPECT_EQ(recno(), 17u);
}

INSTANTIATE_TEST_SUITE_P(Opens, StaleIndex, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace tables
