// An index under a write that fails (the disk full) and under a lock that
// another program keeps: the file stays whole, and the caller hears of it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/lock_holder_fixture.h"
#include "platform/tables/tables_fixture.h"

namespace tables::ntx {
namespace {

using ntx::testing::Entries;
using ntx::testing::TempDir;

struct Index {
  Index() {
    fields = {{"K", 'C', 10, 0, 1}};
    EXPECT_TRUE(KeyExpr::compile("K", fields, expr).ok());
  }
  std::vector<KeyField> fields;
  KeyExpr expr;
};

std::string key(int i) {
  std::string k = "K" + std::to_string(1000 + i);
  return k + std::string(10 - k.size(), ' ');
}

// Runs work in a child process and returns its exit status.
int in_child(const std::function<int()>& work) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(work());
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(NtxFailure, AFullDiskLeavesTheIndexWholeAndSaysSo) {
  TempDir dir;
  Index ix;
  std::string path = dir.file("K.NTX");
  Entries start;
  for (int i = 0; i < 30; ++i) start.emplace_back(key(2 * i), static_cast<uint32_t>(i + 1));
  NtxFile f;
  ASSERT_TRUE(f.create(path, ix.expr, false, false, start).ok());
  f.close();
  // The file may not grow: the insert that splits the root page (which needs
  // new pages) fails. Until then every insert goes in.
  int inserted = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      2 * ntx::format::kPageSize, 2 * ntx::format::kPageSize
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    NtxFile g;
    if (!g.open(path, ix.fields).ok()) return 255;
    for (int i = 0; i < 200; ++i) {
      Status s = g.insert(key(2 * i + 1), static_cast<uint32_t>(100 + i));
      if (!s.ok()) return s.kind() == Status::Kind::IOError ? i : 254;
    }
    return 253;
  });
  ASSERT_GT(inserted, 0);
  ASSERT_LT(inserted, 200);
  testkit::RunResult check = ntx::testing::ntxcheck(path);
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(ntx::testing::parse_walk(check.out).size(), start.size() + static_cast<size_t>(inserted));
  EXPECT_EQ(ntx::testing::read_bytes(path).size(), 2 * ntx::format::kPageSize);
  // Space again: the same insert goes through.
  ASSERT_TRUE(f.open(path, ix.fields).ok());
  EXPECT_TRUE(f.insert(key(2 * inserted + 1), 999).ok());
}

TEST(NtxFailure, ALockHeldElsewhereEndsWithLockedInsteadOfWaitingForever) {
  TempDir dir;
  Index ix;
  std::string path = dir.file("K.NTX");
  NtxFile f;
  ASSERT_TRUE(f.create(path, ix.expr, false, false, {{key(1), 1}}).ok());
  tables::testing::LockHolder holder(path, ntx::format::kIndexLockOffset);
  ASSERT_TRUE(holder.held());
  auto started = std::chrono::steady_clock::now();
  Status s = f.insert(key(2), 2);
  EXPECT_EQ(s.kind(), Status::Kind::Locked) << s.message();
  // A cursor move that must read a page needs the read lock: it ends at eof.
  EXPECT_FALSE(f.first());
  EXPECT_EQ(f.last_error().kind(), Status::Kind::Locked);
  auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_LT(waited, std::chrono::seconds(12));
  holder.release();
  EXPECT_TRUE(f.insert(key(2), 2).ok());
}

}  // namespace
}  // namespace tables::ntx

namespace tables::ntx {
namespace {

// Damaged indexes kept in the fuzz corpus (two bytes of the fuzz target's
// own, then the file): a child that points back to the root, a root with a
// child pointer 0 beside a real one, a free list whose head is a live page.
// Each is refused when opened or ends its walk with a corruption status,
// after no more than the 60 entries the tree holds.
TEST(DamagedIndex, LoopsMissingChildrenAndALiveFreePageAreCorruption) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  for (const char* name : {"child-back-to-root.ntx", "root-child-zero.ntx", "free-head-live.ntx"}) {
    SCOPED_TRACE(name);
    std::string bytes = ntx::testing::read_bytes(tables::testing::source_file("platform/tables/fuzz_corpus/") + name);
    ntx::testing::write_bytes(dir.file("X.NTX"), bytes.substr(2));
    for (bool exclusive : {true, false}) {
      NtxFile f;
      Status st = f.open(dir.file("X.NTX"), fields, {.exclusive = exclusive});
      if (st.ok()) {
        int steps = 0;
        for (bool on = f.first(); on && steps <= 100; on = f.next()) ++steps;
        EXPECT_LE(steps, 60);
        st = f.last_error();
        if (st.ok()) st = f.insert("K999", 999);
      }
      EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    }
  }
  // The same tree undamaged is whole.
  std::string bytes = ntx::testing::read_bytes(tables::testing::source_file("platform/tables/fuzz_corpus/valid.ntx"));
  ntx::testing::write_bytes(dir.file("X.NTX"), bytes.substr(2));
  NtxFile f;
  ASSERT_TRUE(f.open(dir.file("X.NTX"), fields).ok());
  int steps = 0;
  for (bool on = f.first(); on; on = f.next()) ++steps;
  EXPECT_EQ(steps, 60);
  EXPECT_TRUE(f.last_error().ok());
}

}  // namespace
}  // namespace tables::ntx
