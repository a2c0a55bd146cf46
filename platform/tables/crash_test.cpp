// A process killed in the middle of rewriting a file (table creation, PACK,
// an index build) leaves the original files as they were.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using testing::slurp;

// Runs work in a child process; the status the child ended with (-SIGKILL
// when it was killed). kill_after, when set, kills it after that long.
int in_child(const std::function<void()>& work, std::chrono::microseconds kill_after = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  if (kill_after.count() > 0) {
    std::this_thread::sleep_for(kill_after);
    ::kill(pid, SIGKILL);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFSIGNALED(st) ? -WTERMSIG(st) : WEXITSTATUS(st);
}

// The child dies at the named point of rewriting a table file.
void die_at(const char* stage) {
  dbf::set_writer_crash_hook([stage](std::string_view reached) {
    if (reached == stage) ::raise(SIGKILL);
  });
}

class Crash : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 40, 0}, {"CENA_", 'N', 10, 2}}).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (int i = 0; i < records_; ++i) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", std::to_string(i % 9973)).ok());
      ASSERT_TRUE(replace("ROBN_", "ARTICLE " + std::to_string(i * 7919 % 30011)).ok());
      if (i % 10 == 0) {
        ASSERT_TRUE(delete_record().ok());
      }
    }
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    EXPECT_OK(close_all());
    dbf_ = slurp(dir_.file("ROBA.DBF"));
    ntx_ = slurp(dir_.file("ROBA_S.NTX"));
  }
  // The table and index as before; the next program that opens the table
  // removes the dead writer's temporary file.
  void expect_originals() {
    EXPECT_EQ(slurp(dir_.file("ROBA.DBF")), dbf_);
    EXPECT_EQ(slurp(dir_.file("ROBA_S.NTX")), ntx_);
    ASSERT_TRUE(use("ROBA", {.indexes = {"ROBA_S"}}).ok());
    EXPECT_EQ(reccount(), static_cast<uint32_t>(records_));
    EXPECT_OK(close_all());
    EXPECT_EQ(open_elsewhere(), 0);
    EXPECT_EQ(dir_.files(), (std::vector<std::string>{"ROBA.DBF", "ROBA_S.NTX"}));
  }

  // Opens and closes the table in a program of its own; 0 when it opened.
  int open_elsewhere() {
    return in_child([] { ::_exit(use("ROBA").ok() && close_all().ok() ? 0 : 1); });
  }

  int records_ = 30000;  // more than one write block of the table writer
  testing::TestFolder dir_;
  std::string dbf_, ntx_;
};

TEST_F(Crash, MidPackLeavesTableAndIndex) {
  for (const char* stage : {"writing", "renaming"}) {
    SCOPED_TRACE(stage);
    int status = in_child([&] {
      die_at(stage);
      if (use("ROBA", {.indexes = {"ROBA_S"}}).ok()) testkit::must(pack());
    });
    EXPECT_EQ(status, -SIGKILL);
    expect_originals();
  }
  // Without a crash the same PACK goes through.
  ASSERT_TRUE(use("ROBA", {.indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(pack().ok());
  EXPECT_EQ(reccount(), 27000u);
}

TEST_F(Crash, AnIndexLeftBehindByAPackIsRefusedUntilBuiltAgain) {
  // Killed after the packed table is in place, before its index is written:
  // the index still holds the old record numbers.
  int status = in_child([&] {
    die_at("renamed");
    if (use("ROBA", {.indexes = {"ROBA_S"}}).ok()) testkit::must(pack());
  });
  ASSERT_EQ(status, -SIGKILL);
  EXPECT_EQ(slurp(dir_.file("ROBA_S.NTX")), ntx_);
  EXPECT_FALSE(index_agrees("ROBA", "ROBA_S"));
  for (bool exclusive : {true, false}) {
    Status st = use("ROBA", {.exclusive = exclusive, .indexes = {"ROBA_S"}});
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_TRUE(neterr());
  }
  // Built again, it serves the table.
  ASSERT_TRUE(use("ROBA").ok());
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  EXPECT_OK(close_all());
  EXPECT_TRUE(index_agrees("ROBA", "ROBA_S"));
  EXPECT_TRUE(use("ROBA", {.indexes = {"ROBA_S"}}).ok());
  EXPECT_EQ(reccount(), 27000u);
}

TEST_F(Crash, AnIndexLeftBehindTwoPacksAgoIsStillRefused) {
  // The index was not open for either PACK. The second packed file may get
  // the inode number the first PACK freed, the one the index was built for.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(use("ROBA").ok());
    ASSERT_TRUE(pack().ok());
    EXPECT_OK(close_all());
  }
  EXPECT_FALSE(index_agrees("ROBA", "ROBA_S"));
  EXPECT_EQ(use("ROBA", {.indexes = {"ROBA_S"}}).kind(), Status::Kind::Corruption);
}

TEST_F(Crash, MidCreationLeavesTheOldTable) {
  for (const char* stage : {"writing", "renaming"}) {
    SCOPED_TRACE(stage);
    int status = in_child([&] {
      die_at(stage);
      EXPECT_OK(dbcreate("ROBA", {{"NOVO_", 'C', 3, 0}}));
    });
    EXPECT_EQ(status, -SIGKILL);
    expect_originals();
  }
}

TEST_F(Crash, ATemporaryFileOfALiveWriterStays) {
  // Another process is in the middle of a PACK (it stops where it would
  // write), then dies.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    dbf::set_writer_crash_hook([&](std::string_view reached) {
      if (reached != "writing") return;
      (void)!::write(ready[1], "1", 1);
      ::pause();
    });
    if (use("ROBA", {.indexes = {"ROBA_S"}}).ok()) testkit::must(pack());
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  auto temporaries = [&] {
    int n = 0;
    for (const std::string& f : dir_.files()) n += f.rfind(".ROBA.DBF.tmp", 0) == 0;
    return n;
  };
  ASSERT_EQ(temporaries(), 1);
  in_child([&] { rt::remove_abandoned_temporaries_of(dir_.file("ROBA.DBF")); });
  EXPECT_EQ(temporaries(), 1);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(open_elsewhere(), 0);
  EXPECT_EQ(temporaries(), 0);
}

TEST_F(Crash, ASweepBetweenMakingAndLockingATemporaryFileCostsNothing) {
  // Another program's open sweeps the folder after this PACK made its
  // temporary file and before it locked it: the file is made again.
  bool swept = false;
  dbf::set_writer_crash_hook([&](std::string_view reached) {
    if (reached != "temporary made" || swept) return;
    swept = true;
    open_elsewhere();
  });
  ASSERT_TRUE(use("ROBA", {.indexes = {"ROBA_S"}}).ok());
  const uint32_t before = reccount();
  EXPECT_TRUE(pack().ok());
  dbf::set_writer_crash_hook(nullptr);
  EXPECT_TRUE(swept);
  EXPECT_LT(reccount(), before);  // the deleted records are gone
  EXPECT_OK(close_all());
  EXPECT_EQ(dir_.files(), (std::vector<std::string>{"ROBA.DBF", "ROBA_S.NTX"}));
}

// The index build has no crash point of its own: the child is killed after
// delays spread over the time a whole build takes, and each time the index
// is the old file or the complete new one, never a mixture.
TEST_F(Crash, MidIndexBuildLeavesOldOrNewIndex) {
  auto build = [] {
    if (use("ROBA").ok()) testkit::must(index_on("ROBN_", "ROBA_S"));
  };
  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(in_child(build), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  std::string new_ntx = slurp(dir_.file("ROBA_S.NTX"));
  ASSERT_NE(new_ntx, ntx_);
  for (int tenth = 1; tenth <= 12; ++tenth) {
    testing::spit(dir_.file("ROBA_S.NTX"), ntx_);
    in_child(build, whole * tenth / 10);
    std::string now = slurp(dir_.file("ROBA_S.NTX"));
    if (now != ntx_) {
      ASSERT_EQ(now, new_ntx) << "killed after " << tenth << "/10 of a build";
    }
    EXPECT_EQ(slurp(dir_.file("ROBA.DBF")), dbf_);
  }
  // What killed builds leave beside the index goes with its next writable
  // open in another program.
  testing::spit(dir_.file(".ROBA_S.NTX.tmp3"), "half");
  EXPECT_EQ(in_child([] { ::_exit(use("ROBA", {.indexes = {"ROBA_S"}}).ok() && close_all().ok() ? 0 : 1); }), 0);
  EXPECT_EQ(dir_.files(), (std::vector<std::string>{"ROBA.DBF", "ROBA_S.NTX"}));
}

}  // namespace
}  // namespace tables
