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

#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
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

// Indexes whose root names a page past the file's end beside a full leaf
// (kept in the fuzz corpus): a split of the leaf would put its new half on
// that page, and every child naming it would then reach the same leaf, so
// that a walk meets the same entries again and again. The damage is found by
// the exclusive open's walk; no insert or erase goes in after it, the file
// stays as it was, and a shared open's walk ends with a corruption status.
TEST(DamagedIndex, AnIndexFoundDamagedTakesNoChangesAndItsWalksEnd) {
  TempDir dir;
  for (const char* name : {"split-into-missing-page.ntx", "root-split-into-missing-page.ntx",
                           "leaf-first-split-into-missing-page.ntx"}) {
    SCOPED_TRACE(name);
    std::string bytes = ntx::testing::read_bytes(tables::testing::source_file("platform/tables/fuzz_corpus/") + name);
    int width = 1 + static_cast<unsigned char>(bytes[1]) % 64;
    std::vector<KeyField> fields = {{"K", 'C', width, 0, 1}};
    std::string path = dir.file("X.NTX");
    ntx::testing::write_bytes(path, bytes.substr(2));
    {
      NtxFile f;
      ASSERT_TRUE(f.open(path, fields, {.exclusive = true}).ok());
      for (bool on = f.first(); on; on = f.next()) {
      }
      Status found = f.last_error();
      if (found.ok()) {
        for (bool on = f.last(); on; on = f.prev()) {
        }
        found = f.last_error();
      }
      EXPECT_EQ(found.kind(), Status::Kind::Corruption);
      EXPECT_NE(found.message().find("page offset 3072 outside the file"), std::string::npos) << found.message();
      for (int i = 0; i < 40; ++i) {
        Status s = f.insert(std::string(1, static_cast<char>('A' + i % 26)), static_cast<uint32_t>(i + 1));
        EXPECT_EQ(s.kind(), Status::Kind::Corruption) << i;
        EXPECT_NE(s.message().find("takes no changes until it is built again"), std::string::npos) << s.message();
      }
      Status s = f.erase(std::string(static_cast<size_t>(width), '~'), 1000);
      EXPECT_EQ(s.kind(), Status::Kind::Corruption) << s.message();
      EXPECT_EQ(f.hold().kind(), Status::Kind::Corruption);
    }
    EXPECT_EQ(ntx::testing::read_bytes(path), bytes.substr(2));
    // A shared open finds the damage again on its own.
    NtxFile g;
    ASSERT_TRUE(g.open(path, fields).ok());
    int steps = 0;
    for (bool on = g.first(); on && steps <= 1000; on = g.next()) ++steps;
    EXPECT_LE(steps, 2 * ntx::format::max_items_for(width));
    EXPECT_EQ(g.last_error().kind(), Status::Kind::Corruption);
    EXPECT_EQ(g.insert("A", 1).kind(), Status::Kind::Corruption);
  }
}

// A tree whose pages are reached from two places: every child of the root
// names the same leaf. Walks either way end with a corruption status once
// they met more entries than the file's pages hold, however long the walk
// would be; walks on a sound tree, to and fro as a browse goes, never do.
TEST(DamagedIndex, AWalkThatMeetsMoreEntriesThanTheFileHoldsEnds) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  KeyExpr expr;
  ASSERT_TRUE(KeyExpr::compile("K", fields, expr).ok());
  std::string path = dir.file("X.NTX");
  Entries entries;
  for (int i = 0; i < 40; ++i) entries.emplace_back(key(i), static_cast<uint32_t>(i + 1));
  {
    NtxFile f;
    ASSERT_TRUE(f.create(path, expr, false, false, entries).ok());
    // Sound: a walk to and fro, ten times over the file's capacity.
    int moves = 0;
    ASSERT_TRUE(f.first());
    for (int round = 0; round < 300; ++round) {
      for (int i = 0; i < 35; ++i) moves += f.next();
      for (int i = 0; i < 38; ++i) moves += f.prev();
    }
    EXPECT_GT(moves, 10 * 50);
    EXPECT_TRUE(f.last_error().ok()) << f.last_error().message();
    EXPECT_TRUE(f.bof());
  }
  // A root whose every child is the one leaf of the sound index: each page
  // is well formed, the tree is not.
  std::string bytes = ntx::testing::read_bytes(path);
  const ntx::format::Geometry g{10, ntx::format::max_items_for(10)};
  const uint32_t leaf_at = ntx::format::get32(bytes.data() + ntx::format::kOffRoot);
  std::string leaf = bytes.substr(leaf_at, ntx::format::kPageSize);
  ASSERT_TRUE(ntx::format::PageView(leaf.data(), g).leaf());
  std::string root(ntx::format::kPageSize, '\0');
  ntx::format::init_page(root.data(), g);
  ntx::format::PageView rv(root.data(), g);
  rv.set_count(g.max_items - 1);
  for (int i = 0; i < g.max_items - 1; ++i) {
    rv.set_key(i, key(1000 + i).data());
    rv.set_recno(i, static_cast<uint32_t>(1000 + i));
  }
  for (int i = 0; i < g.max_items; ++i) rv.set_child(i, 2 * ntx::format::kPageSize);
  bytes = bytes.substr(0, ntx::format::kPageSize) + root + leaf;
  ntx::format::put32(bytes.data() + ntx::format::kOffRoot, ntx::format::kPageSize);
  ntx::testing::write_bytes(path, bytes);
  const int most = static_cast<int>(bytes.size() / ntx::format::kPageSize - 1) * g.max_items;
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive);
    NtxFile f;
    ASSERT_TRUE(f.open(path, fields, {.exclusive = exclusive}).ok());
    int steps = 0;
    for (bool on = f.first(); on && steps <= 10 * most; on = f.next()) ++steps;
    EXPECT_LE(steps, most);
    EXPECT_EQ(f.last_error().kind(), Status::Kind::Corruption);
    EXPECT_NE(f.last_error().message().find("a walk met more than"), std::string::npos) << f.last_error().message();
    EXPECT_TRUE(f.eof());
    steps = 0;
    for (bool on = f.last(); on && steps <= 10 * most; on = f.prev()) ++steps;
    EXPECT_LE(steps, most);
    EXPECT_EQ(f.last_error().kind(), Status::Kind::Corruption);
    EXPECT_EQ(f.insert(key(99), 99).kind(), Status::Kind::Corruption);
  }
}

}  // namespace
}  // namespace tables::ntx
