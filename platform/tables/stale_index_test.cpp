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

// A table saved whole by a program that keeps no generation (a spreadsheet's
// dBase export writes a new file with zeros in the header's reserved bytes)
// leaves its indexes stale, and that can be seen: the index records the
// generation it was built for, the table has none. Every open refuses the
// index and the check of a data folder finds it wanting, until it is built
// again.
TEST(SavedElsewhere, AWholeTableSavedWithoutItsGenerationMakesItsIndexStale) {
  testing::TestFolder dir;
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}));
  ASSERT_OK(use("ROBA"));
  for (const char* k : {"K02", "K01", "K03"}) ASSERT_OK(append_record({{"ROBS_", k}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  ASSERT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);

  std::string table = testing::slurp(dir.file("ROBA.DBF"));
  table.replace(20, 8, 8, '\0');
  table[29] = '\0';  // the code-page mark goes too
  testing::spit(dir.file("ROBA.DBF"), table);
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Rewritten);
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only ? "read-only" : "shared");
    Status st = use("ROBA", {.exclusive = false, .read_only = read_only, .indexes = {"ROBA_S"}});
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_NE(st.message().find("not built for the table"), std::string::npos) << st.message();
  }
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Rewritten);
  ASSERT_OK(use("ROBA"));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);
}

// The package's own writes keep every index fitting its table: appends,
// changes, PACK, ZAP and APPEND FROM with the index open, shared and
// exclusive, never make the check of a data folder take it for stale.
TEST(SavedElsewhere, OwnWritesNeverMakeAnIndexLookStale) {
  testing::TestFolder dir;
  auto fits = [](const char* after) {
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits) << after;
    EXPECT_EQ(index_state("ROBA", "ROBA_N"), IndexState::Fits) << after;
  };
  const std::vector<std::string> both = {"ROBA_S", "ROBA_N"};
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 4, 0}, {"ROBN_", 'C', 8, 0}}));
  ASSERT_OK(use("ROBA", {.read_only = true}));  // a read-only INDEX ON stamps nothing
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(index_on("ROBN_", "ROBA_N"));
  ASSERT_OK(close_all());
  fits("INDEX ON, read-only");
  for (bool exclusive : {true, false}) {
    ASSERT_OK(use("ROBA", {.exclusive = exclusive, .indexes = both}));
    for (int i = 0; i < 30; ++i)
      ASSERT_OK(append_record({{"ROBS_", "S" + std::to_string(100 + i)}, {"ROBN_", "N" + std::to_string(500 - i)}}));
    ASSERT_OK(go_to(7));
    ASSERT_OK(replace("ROBN_", "CHANGED"));
    ASSERT_OK(delete_record());
    ASSERT_OK(close_all());
    fits(exclusive ? "exclusive writes" : "shared writes");
  }
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(pack());
  ASSERT_OK(copy_to("KOPIJA"));
  ASSERT_OK(close_all());
  fits("PACK");
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(zap());
  ASSERT_OK(close_all());
  fits("ZAP");
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(append_from("KOPIJA"));
  ASSERT_OK(close_all());
  fits("APPEND FROM");
  ASSERT_OK(use("ROBA", {.exclusive = false}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  fits("INDEX ON, shared");
}

INSTANTIATE_TEST_SUITE_P(Opens, StaleIndex, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace tables
