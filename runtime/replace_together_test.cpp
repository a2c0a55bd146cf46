#include "runtime/replace_together.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <algorithm>
#include <filesystem>

#include "runtime/folder_fixture.h"
#include "runtime/leftovers.h"
#include "testing/forked_child.h"

namespace rt {
namespace {

// A set of two files, A.DBF and A.NTX, with its commit record beside them.
class ReplaceTogetherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("A.DBF", "old table");
    folder_.write("A.NTX", "old index");
  }
  std::string record() const { return folder_.file(".A.commit"); }
  std::vector<std::string> targets() const { return {folder_.file("A.DBF"), folder_.file("A.NTX")}; }
  void stage(const std::string& target, std::string_view bytes) const {
    const std::string staged = staged_name(target);
    folder_.write(staged.substr(staged.rfind('/') + 1), bytes);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  testing::TestFolder folder_{"kasa-together"};
};

TEST_F(ReplaceTogetherTest, ACommitReplacesEveryFileAndLeavesNothingBehind) {
  ReplaceTogether together(record(), targets());
  ASSERT_TRUE(together.begin().ok());
  stage(folder_.file("A.DBF"), "new table");
  stage(folder_.file("A.NTX"), "new index");
  ASSERT_TRUE(together.commit().ok());
  EXPECT_EQ(folder_.read("A.DBF"), "new table");
  EXPECT_EQ(folder_.read("A.NTX"), "new index");
  EXPECT_EQ(files(), (std::vector<std::string>{"A.DBF", "A.NTX"}));
}

// Another run is replacing the set: begin() says so as Locked, the busy
// notice, never as a failure of the files; that run's record and staged
// files stay as they are, and it commits its set. Also when the other run
// comes between the making of the record and its hold: it holds the record
// first, or its settle takes the fresh record for a leftover and removes
// it.
TEST_F(ReplaceTogetherTest, AnotherRunsSetInProgressIsBusy) {
  ReplaceTogether other(record(), targets());
  ASSERT_TRUE(other.begin().ok());
  stage(folder_.file("A.DBF"), "other table");
  {
    ReplaceTogether together(record(), targets());
    const Status st = together.begin();
    EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
  }
  stage(folder_.file("A.NTX"), "other index");
  ASSERT_TRUE(other.commit().ok());
  EXPECT_EQ(folder_.read("A.DBF"), "other table");
  EXPECT_EQ(folder_.read("A.NTX"), "other index");

  struct Case {
    const char* name;
    bool removes;  // the other run's settle removes the record; else it holds it
  };
  for (const Case c : {Case{"held by the other run", false}, Case{"removed by its settle", true}}) {
    SCOPED_TRACE(c.name);
    int holder = -1;
    ReplaceTogether together(record(), targets());
    together.on_step = [&](std::string_view step) {
      if (step != "made") return;
      if (c.removes) {
        settle(record());
      } else {
        holder = ::open(record().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(holder >= 0 && hold(holder));
      }
    };
    const Status st = together.begin();
    EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
    if (holder >= 0) ::close(holder);
  }
  settle(record());
  EXPECT_EQ(files(), (std::vector<std::string>{"A.DBF", "A.NTX"}));
}

// The commit record cannot take its lines (the file may not grow: a full
// disk, a size limit): the replacement is a failure naming the record, not
// a success, and the old set stays whole, with nothing of the attempt left.
// Run in a child, whose file size limit dies with it.
TEST_F(ReplaceTogetherTest, ARecordThatCannotBeWrittenIsNoCommit) {
  constexpr int kFailedOnTheRecord = 0, kCommitted = 10, kFailedElsewhere = 11;
  struct Case {
    const char* name;
    bool limit_before_begin;  // else after the staging, before the commit line
  };
  for (const Case& c : {Case{"the list of the set", true}, Case{"the commit line", false}}) {
    SCOPED_TRACE(c.name);
    const int how = testkit::ForkedChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      // No file may grow past what the record holds at that point.
      auto limit_to_the_record = [&] {
        struct stat st {};
        const rlim_t size = ::stat(record().c_str(), &st) == 0 ? static_cast<rlim_t>(st.st_size) : 0;
        struct rlimit lim {
          size, size
        };
        ::setrlimit(RLIMIT_FSIZE, &lim);
      };
      ReplaceTogether together(record(), targets());
      if (c.limit_before_begin) limit_to_the_record();
      const Status begun = together.begin();
      if (!begun.ok()) return begun.message().find(record()) != std::string::npos ? kFailedOnTheRecord : kFailedElsewhere;
      stage(folder_.file("A.DBF"), "new table");
      stage(folder_.file("A.NTX"), "new index");
      limit_to_the_record();
      const Status committed = together.commit();
      if (committed.ok()) return kCommitted;
      return committed.message().find(record()) != std::string::npos ? kFailedOnTheRecord : kFailedElsewhere;
    }).wait();
    EXPECT_EQ(how, kFailedOnTheRecord) << "the child ended with " << how;
    settle(record());
    EXPECT_EQ(folder_.read("A.DBF"), "old table");
    EXPECT_EQ(folder_.read("A.NTX"), "old index");
    EXPECT_EQ(files(), (std::vector<std::string>{"A.DBF", "A.NTX"}));
  }
}

}  // namespace
}  // namespace rt
