// An index under a write that fails (the disk full) and under a lock that
// another program keeps: the file stays whole, and the caller hears of it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/tables_fixture.h"
#include "testing/forked_child.h"

namespace tables::ntx {
namespace {

using ntx::testing::Entries;
using ntx::testing::sorted;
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

// Forty entries K1000.. with record numbers 1..40: one leaf's worth.
Entries forty_entries() {
  Entries entries;
  for (int i = 0; i < 40; ++i) entries.emplace_back(key(i), static_cast<uint32_t>(i + 1));
  return entries;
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
  int inserted = testkit::ForkedChild([&] {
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
  }).wait();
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

// The index of entries key(0..39) in one leaf, made over into a tree whose
// root names that leaf as its every child: each page is well formed, the
// tree is not. The bytes of the sound index first, then of the damaged one.
std::pair<std::string, std::string> leaf_reached_from_every_child(const std::string& path) {
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  KeyExpr expr;
  EXPECT_TRUE(KeyExpr::compile("K", fields, expr).ok());
  NtxFile f;
  EXPECT_TRUE(f.create(path, expr, false, false, forty_entries()).ok());
  f.close();
  const std::string sound = ntx::testing::read_bytes(path);
  const ntx::format::Geometry g{10, ntx::format::max_items_for(10)};
  const uint32_t leaf_at = ntx::format::get32(sound.data() + ntx::format::kOffRoot);
  std::string leaf = sound.substr(leaf_at, ntx::format::kPageSize);
  EXPECT_TRUE(ntx::format::PageView(leaf.data(), g).leaf());
  std::string root(ntx::format::kPageSize, '\0');
  ntx::format::init_page(root.data(), g);
  ntx::format::PageView rv(root.data(), g);
  rv.set_count(g.max_items - 1);
  for (int i = 0; i < g.max_items - 1; ++i) {
    rv.set_key(i, key(1000 + i).data());
    rv.set_recno(i, static_cast<uint32_t>(1000 + i));
  }
  for (int i = 0; i < g.max_items; ++i) rv.set_child(i, 2 * ntx::format::kPageSize);
  std::string damaged = sound.substr(0, ntx::format::kPageSize) + root + leaf;
  ntx::format::put32(damaged.data() + ntx::format::kOffRoot, ntx::format::kPageSize);
  ntx::testing::write_bytes(path, damaged);
  return {sound, damaged};
}

// A tree whose pages are reached from two places. Walks either way end with
// a corruption status once they met more entries than the file's pages
// hold, however long the walk would be; walks on a sound tree, to and fro
// as a browse goes, never do.
TEST(DamagedIndex, AWalkThatMeetsMoreEntriesThanTheFileHoldsEnds) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  std::string path = dir.file("X.NTX");
  const auto [sound, bytes] = leaf_reached_from_every_child(path);
  {
    ntx::testing::write_bytes(path, sound);
    NtxFile f;
    ASSERT_TRUE(f.open(path, fields).ok());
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
  ntx::testing::write_bytes(path, bytes);
  const int most = static_cast<int>(bytes.size() / ntx::format::kPageSize - 1) * ntx::format::max_items_for(10);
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

// The same tree, changed before any walk found the damage: erases empty the
// leaf until it would take entries from its sibling, which is the leaf
// itself. That erase is refused with a corruption status and writes
// nothing; the ones before it went in.
TEST(DamagedIndex, AnEraseThatWouldMergeAPageWithItselfIsRefused) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  std::string path = dir.file("X.NTX");
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive);
    leaf_reached_from_every_child(path);
    NtxFile f;
    ASSERT_TRUE(f.open(path, fields, {.exclusive = exclusive}).ok());
    Status st;
    int erased = 0;
    std::string before;
    for (; erased < 40 && st.ok(); erased += st.ok()) {
      ASSERT_TRUE(f.flush().ok());
      before = ntx::testing::read_bytes(path);
      st = f.erase(key(erased), static_cast<uint32_t>(erased + 1));
    }
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_EQ(erased, 40 - ntx::format::max_items_for(10) / 2);  // the leaf one short of half full
    f.close();
    EXPECT_EQ(ntx::testing::read_bytes(path).substr(ntx::format::kPageSize),
              before.substr(ntx::format::kPageSize));
  }
}

// Indexes kept in the fuzz corpus whose root sends its first two children to
// one leaf and its third to damage of one of four kinds: an item outside its
// page, a page past the file's end, a child in a leaf, a child leading back
// to the root. A walk that keeps being sent back to its entry goes round the
// leaf and never meets the damage; the bound ends it all the same.
struct WalkRound {
  const char* file;
  const char* verdict;  // what a walk that reaches the damage says
};
constexpr WalkRound kWalkRound[] = {
    {"walk-round-item-outside-page.ntx", "page at 3072 has an item outside the page"},
    {"walk-round-page-offset-past-file.ntx", "page offset 3072 outside the file"},
    {"walk-round-child-in-leaf.ntx", "page at 3072 has child 1 in a leaf"},
    {"walk-round-child-back-on-path.ntx", "page at 1024 is reached again below itself"},
};

std::string walk_round_bytes(const WalkRound& w) {
  return ntx::testing::read_bytes(tables::testing::source_file("platform/tables/fuzz_corpus/") + w.file).substr(2);
}

// Writes bytes into the file at offset, as another program would.
void patch(const std::string& path, uint32_t offset, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// Another program's update as an open sees it: the version raised.
void raise_version(const std::string& path) {
  std::string h = ntx::testing::read_bytes(path).substr(0, 4);
  ntx::format::put16(h.data() + ntx::format::kOffVersion,
                     static_cast<uint16_t>(ntx::format::get16(h.data() + ntx::format::kOffVersion) + 1));
  patch(path, 0, h.substr(0, 4));
}

// Steps of a walk one way, with another program changing the file before
// each step when `changing`; stops at `cap` when the walk does not.
int walk_steps(NtxFile& f, const std::string& path, bool forward, bool changing, int cap, Entries* met = nullptr) {
  int steps = 0;
  for (bool on = forward ? f.first() : f.last(); on && steps <= cap; on = forward ? f.next() : f.prev()) {
    ++steps;
    if (met) met->emplace_back(std::string(f.key()), f.recno());
    if (changing) raise_version(path);
  }
  return steps;
}

// Opened as they are, exclusive or shared, the walk that reaches the damage
// names it.
TEST(DamagedIndex, TheFourShapesOfDamageAreNamedByEitherOpen) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  const std::string path = dir.file("X.NTX");
  for (const WalkRound& w : kWalkRound) {
    SCOPED_TRACE(w.file);
    ntx::testing::write_bytes(path, walk_round_bytes(w));
    for (bool exclusive : {true, false}) {
      NtxFile f;
      ASSERT_TRUE(f.open(path, fields, {.exclusive = exclusive}).ok());
      EXPECT_EQ(walk_steps(f, path, true, false, 1000), 42);  // the leaf twice, the root's two entries
      EXPECT_NE(f.last_error().message().find(w.verdict), std::string::npos) << f.last_error().message();
      EXPECT_EQ(f.insert(key(99), 99).kind(), Status::Kind::Corruption);
    }
  }
}

// The same files written over a sound index after a shared open checked it,
// then changed by another program at every step of the walk: each step reads
// the pages again and finds its entry anew, which sends it round the leaf.
// Walks either way end with a corruption status within what the file's
// pages can hold, and no change goes in after it. A sound index changed in
// the same way is walked whole, with no error: pages read again are no loop.
TEST(DamagedIndex, ASharedWalkEndsThoughTheFileChangesUnderIt) {
  TempDir dir;
  Index ix;
  const std::string path = dir.file("X.NTX");
  const Entries sound = forty_entries();
  {
    NtxFile f;
    ASSERT_TRUE(f.create(path, ix.expr, false, false, sound).ok());
    for (bool forward : {true, false}) {
      Entries met;
      EXPECT_EQ(walk_steps(f, path, forward, true, 1000, &met), 40);
      if (!forward) std::reverse(met.begin(), met.end());
      EXPECT_EQ(met, sound);
      EXPECT_TRUE(f.last_error().ok()) << f.last_error().message();
    }
  }
  const std::string built = ntx::testing::read_bytes(path);
  for (const WalkRound& w : kWalkRound) {
    SCOPED_TRACE(w.file);
    for (bool forward : {true, false}) {
      ntx::testing::write_bytes(path, built);
      NtxFile f;
      ASSERT_TRUE(f.open(path, ix.fields).ok());
      std::string damaged = walk_round_bytes(w);
      ntx::format::put16(damaged.data() + ntx::format::kOffVersion,
                         static_cast<uint16_t>(ntx::format::get16(built.data() + ntx::format::kOffVersion) + 1));
      ntx::testing::write_bytes(path, damaged);
      const int most = static_cast<int>(damaged.size() / ntx::format::kPageSize - 1) * ntx::format::max_items_for(10);
      EXPECT_LE(walk_steps(f, path, forward, true, 10 * most), most);
      // Back from the last entry, a walk sent back into the root's first
      // child may reach the first entry before any damage: no error then.
      if (!forward && f.last_error().ok() && f.bof()) continue;
      EXPECT_EQ(f.last_error().kind(), Status::Kind::Corruption) << f.last_error().message();
      EXPECT_TRUE(f.eof());
      EXPECT_EQ(f.insert(key(99), 99).kind(), Status::Kind::Corruption);
    }
  }
}

// The tree reached from every child of its root, changed by another program
// now and then: a walk that went back on cached pages is going round, and a
// change it crosses later in order does not start its count again.
TEST(DamagedIndex, AWalkChangedNowAndThenStillEndsWithinTheBound) {
  TempDir dir;
  std::vector<KeyField> fields = {{"K", 'C', 10, 0, 1}};
  const std::string path = dir.file("X.NTX");
  const std::string bytes = leaf_reached_from_every_child(path).second;
  const int most = static_cast<int>(bytes.size() / ntx::format::kPageSize - 1) * ntx::format::max_items_for(10);
  // Every 40 steps the change falls on an entry of the leaf, never on the
  // step back to its start.
  for (int every : {2, 7, 40}) {
    SCOPED_TRACE(every);
    NtxFile f;
    ASSERT_TRUE(f.open(path, fields).ok());
    int steps = 0;
    for (bool on = f.first(); on && steps <= 10 * most; on = f.next())
      if (++steps % every == 0) raise_version(path);
    EXPECT_LE(steps, 2 * most);
    EXPECT_EQ(f.last_error().kind(), Status::Kind::Corruption) << f.last_error().message();
  }
}

// A sound index that another program changes under a shared walk: before
// each step it moves a record the walk has met to a key past the walk's far
// end, where the walk meets it again. The record is the one the cursor is on
// (the walk then steps from the entry after its place) or the one met just
// before. The walk meets more entries than the file's pages hold, each once
// and in index order, and ends with no error; either way, on an ascending
// and on a descending index.
TEST(SharedWalk, KeysMovedAheadOfTheCursorAreMetAgainInOrder) {
  TempDir dir;
  Index ix;
  const std::string path = dir.file("X.NTX");
  const Entries start = forty_entries();
  for (bool descending : {false, true}) {
    for (bool forward : {true, false}) {
      for (size_t behind : {0, 1}) {
        SCOPED_TRACE(std::string(descending ? "descending" : "ascending") + (forward ? ", forward" : ", backward") +
                     (behind ? ", the record met before moves" : ", the current record moves"));
        NtxFile walker, other;
        ASSERT_TRUE(walker.create(path, ix.expr, descending, false, start).ok());
        ASSERT_TRUE(other.open(path, ix.fields).ok());
        const bool ascending_walk = forward != descending;
        const std::string far = ascending_walk ? "L" : "J";  // past every "K" key the way the walk goes
        Entries met, expected = start;
        for (bool on = forward ? walker.first() : walker.last(); on && met.size() <= 4 * start.size();
             on = forward ? walker.next() : walker.prev()) {
          met.emplace_back(std::string(walker.key()), walker.recno());
          if (met.size() <= behind) continue;
          const auto [k, recno] = met[met.size() - 1 - behind];
          if (k[0] != 'K') continue;
          ASSERT_TRUE(other.erase(k, recno).ok());
          ASSERT_TRUE(other.insert(far + k.substr(1), recno).ok());
          expected.emplace_back(far + k.substr(1), recno);
        }
        EXPECT_TRUE(walker.last_error().ok()) << walker.last_error().message();
        EXPECT_TRUE(forward ? walker.eof() : walker.bof());
        EXPECT_EQ(met.size(), 2 * start.size());
        auto out_of_order = [&](const auto& x, const auto& y) { return ascending_walk ? !(x < y) : !(y < x); };
        EXPECT_EQ(std::adjacent_find(met.begin(), met.end(), out_of_order), met.end());
        std::sort(met.begin(), met.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(met, expected);
      }
    }
  }
}

// A header whose first free page lies past the file's end (the free page is
// then not used) is no change by another program: a walk reads each page of
// the index once, as on any index nobody changes.
TEST(DamagedIndex, AFreePagePastTheEndIsNoChangeOfTheFile) {
  TempDir dir;
  Index ix;
  const std::string path = dir.file("X.NTX");
  Entries entries;
  for (int i = 0; i < 300; ++i) entries.emplace_back(key(i), static_cast<uint32_t>(i + 1));
  {
    NtxFile f;
    ASSERT_TRUE(f.create(path, ix.expr, false, false, entries).ok());
  }
  std::string past(4, '\0');
  ntx::format::put32(past.data(), 1u << 20);
  patch(path, ntx::format::kOffFree, past);
  const uint64_t pages = ntx::testing::read_bytes(path).size() / ntx::format::kPageSize - 1;
  NtxFile f;
  ASSERT_TRUE(f.open(path, ix.fields).ok());
  const uint64_t before = shared_pages_read();
  Entries met;
  EXPECT_EQ(walk_steps(f, path, true, false, 1000, &met), 300);
  EXPECT_EQ(met, entries);
  EXPECT_EQ(shared_pages_read() - before, pages);
  EXPECT_TRUE(f.insert(key(999), 999).ok());  // the file grows instead
}

// Every index of the fuzz corpus (each damaged in its own way, and a sound
// one) and the tree reached from every child of its root, opened read-only
// as the start's check opens an index: the whole walk meets what first()
// and next() meet, and ends as they end, with the same status.
TEST(DamagedIndex, AWholeWalkEndsWhereTheMovesEnd) {
  TempDir dir;
  const std::string path = dir.file("X.NTX");
  struct Case {
    std::string name;
    std::string bytes;
    int width;
  };
  std::vector<Case> cases;
  for (const auto& e : std::filesystem::directory_iterator(tables::testing::source_file("platform/tables/fuzz_corpus"))) {
    if (e.path().extension() != ".ntx") continue;
    const std::string bytes = ntx::testing::read_bytes(e.path().string());
    cases.push_back({e.path().filename().string(), bytes.substr(2), 1 + static_cast<unsigned char>(bytes[1]) % 64});
  }
  cases.push_back({"a leaf reached from every child", leaf_reached_from_every_child(path).second, 10});
  ASSERT_GE(cases.size(), 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<KeyField> fields = {{"K", 'C', c.width, 0, 1}};
    const size_t cap = 10 * c.bytes.size();  // entries: far past any bound
    for (bool exclusive : {false, true}) {
      SCOPED_TRACE(exclusive ? "exclusive" : "shared");
      ntx::testing::write_bytes(path, c.bytes);
      NtxFile moving, walking;
      const NtxOpenOptions options{.exclusive = exclusive, .read_only = true};
      const Status opened = moving.open(path, fields, options);
      ASSERT_EQ(walking.open(path, fields, options).kind(), opened.kind());
      if (!opened.ok()) continue;
      Entries moves, runs;
      for (bool on = moving.first(); on && moves.size() <= cap; on = moving.next())
        moves.emplace_back(std::string(moving.key()), moving.recno());
      walking.for_each_run([&](const EntryRun& run) {
        for (int i = 0; i < run.count; ++i) runs.emplace_back(std::string(run.key(i)), run.recno(i));
        return runs.size() <= cap;
      });
      EXPECT_LE(moves.size(), cap);
      EXPECT_EQ(runs, moves);
      EXPECT_EQ(walking.last_error().kind(), moving.last_error().kind());
      EXPECT_EQ(walking.last_error().message(), moving.last_error().message());
      // The walk a level at a time finds damage wherever the moves find it
      // (on a whole tree it may find more: a page reached from two places
      // that the moves pass once); where it finds none, it meets the same
      // entries, in file order.
      NtxFile paging;
      ASSERT_TRUE(paging.open(path, fields, options).ok());
      Entries pages;
      paging.for_each_page([&](const EntryRun& run) {
        for (int i = 0; i < run.count; ++i) pages.emplace_back(std::string(run.key(i)), run.recno(i));
        return pages.size() <= cap;
      });
      if (moving.last_error().kind() == Status::Kind::Corruption) {
        EXPECT_EQ(paging.last_error().kind(), Status::Kind::Corruption);
      }
      if (paging.last_error().ok()) {
        EXPECT_EQ(sorted(pages), sorted(moves));
      }
    }
  }
}

}  // namespace
}  // namespace tables::ntx
