// The walk over every page of an index a level at a time, in file order
// (for_each_page()), as the register's start checks each index: on fresh
// indexes and on indexes that have lived in every way a shop lives them
// (keys changed at random, sales appended in order, registers at work at
// once), it meets every entry once, reads the file's pages about once, a
// lock for many pages and at most 256 pages a lock; it holds the tree to
// the order of its keys (damage of every shape ends it with its cause);
// another program's change between its locks starts it again, and it still
// meets every entry that stood throughout.
//
// The entries come from a seed: 66 by default, another through
// KASA_LEVEL_WALK_SEED.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
#include "testing/test_seed.h"

namespace tables::ntx {
namespace {

using ntx::testing::Entries;
using ntx::testing::numbered_key;
using ntx::testing::OneField;
using ntx::testing::sorted;
using ntx::testing::TempDir;

unsigned level_seed() { return testkit::seed_from_env("KASA_LEVEL_WALK_SEED", 66u); }

uint64_t file_pages(const std::string& path) { return std::filesystem::file_size(path) / format::kPageSize - 1; }

// What a page walk met, and what it cost.
struct Walked {
  Entries met;  // in the order met
  uint64_t pages_read = 0, lock_calls = 0;
  uint64_t most_in_a_lock = 0;  // pages read between two lock calls, at most
  Status error;
};

Walked page_walk(NtxFile& f, const std::function<void()>& between = nullptr) {
  Walked w;
  const uint64_t pages = index_pages_read(), calls = lock_calls();
  uint64_t at_pages = pages, at_calls = calls;
  f.for_each_page([&](const EntryRun& run) {
    EXPECT_TRUE(run.ordered);
    for (int i = 0; i < run.count; ++i) w.met.emplace_back(std::string(run.key(i)), run.recno(i));
    if (lock_calls() != at_calls) {
      w.most_in_a_lock = std::max(w.most_in_a_lock, index_pages_read() - at_pages);
      at_calls = lock_calls();
      at_pages = index_pages_read();
    }
    if (between) between();
    return true;
  });
  w.pages_read = index_pages_read() - pages;
  w.lock_calls = lock_calls() - calls;
  w.error = f.last_error();
  return w;
}

// Every life a shop gives an index, each walked through a shared read-only
// open as the start's check walks it: the entries met are the index's,
// each once; the pages read at most the file's and a little more (never
// twice over); one lock call for at least 16 pages; at most 256 pages read
// under one lock.
TEST(LevelWalk, MeetsEveryEntryOnceAndReadsALivedIndexAsAFreshOne) {
  const unsigned s = level_seed();
  SCOPED_TRACE("KASA_LEVEL_WALK_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  struct Life {
    const char* what;
    int width;
    bool descending;
    // Makes the index at path (for fields f) and gives its entries.
    std::function<std::set<std::pair<std::string, uint32_t>>(const std::string& path, const OneField& f)> make;
  };
  auto fresh = [&rng](int count, int width, bool descending) {
    return [&rng, count, width, descending](const std::string& path, const OneField& f) {
      Entries e;
      for (int i = 0; i < count; ++i) e.emplace_back(numbered_key(rng() % (count / 3 + 1), width), i + 1);
      NtxFile made;
      testkit::must(made.create(path, f.expr, descending, false, e));
      return std::set<std::pair<std::string, uint32_t>>(e.begin(), e.end());
    };
  };
  // Built from a few entries, then keys put in and taken out at random
  // places (the pages split off at the file's end, freed pages taken
  // again) or added in order at the far end (a year of sales: every page
  // left half full).
  auto lived = [&rng](bool in_order) {
    return [&rng, in_order](const std::string& path, const OneField& f) {
      std::set<std::pair<std::string, uint32_t>> held;
      NtxFile w;
      testkit::must(w.create(path, f.expr, false, false, {}));
      w.close();
      testkit::must(w.open(path, f.fields, {.exclusive = true}));
      uint32_t recno = 0;
      for (int i = 0; i < 36000; ++i) {
        if (!in_order && i % 3 == 2 && !held.empty()) {
          auto gone = held.lower_bound({numbered_key(rng() % 40000, 10), 0});
          if (gone == held.end()) gone = held.begin();
          testkit::must(w.erase(gone->first, gone->second));
          held.erase(gone);
          continue;
        }
        const std::string k = numbered_key(in_order ? static_cast<uint32_t>(i / 3) : rng() % 40000, 10);
        testkit::must(w.insert(k, ++recno));
        held.emplace(k, recno);
      }
      return held;
    };
  };
  const Life lives[] = {
      {"fresh, short keys", 10, false, fresh(20000, 10, false)},
      {"fresh, long keys, descending", 100, true, fresh(4000, 100, true)},
      {"fresh, two entries a page (a deep tree)", 250, false, fresh(1500, 250, false)},
      {"keys changed at random", 10, false, lived(false)},
      {"appended in order", 10, false, lived(true)},
  };
  for (const Life& life : lives) {
    SCOPED_TRACE(life.what);
    TempDir dir;
    OneField f(life.width);
    const std::string path = dir.file("X.NTX");
    const auto held = life.make(path, f);
    const uint64_t pages = file_pages(path);
    ASSERT_GT(pages, 300u);  // a lock for more than one read
    NtxFile walker;
    ASSERT_TRUE(walker.open(path, f.fields, {.read_only = true}).ok());
    const Walked w = page_walk(walker);
    EXPECT_TRUE(w.error.ok()) << w.error.message();
    EXPECT_TRUE(walker.eof());
    EXPECT_EQ(sorted(w.met, life.descending), sorted(Entries(held.begin(), held.end()), life.descending));
    EXPECT_LE(w.pages_read, pages + pages / 10) << "of " << pages;
    EXPECT_LE(w.lock_calls * 16, pages) << w.lock_calls << " lock calls for " << pages << " pages";
    EXPECT_LE(w.most_in_a_lock, 256u);
  }
}

// The tree of a fresh index with three levels, and a change of its bytes:
// damage of each shape a walk in file order can meet, each ending the
// walk with its cause, through a shared open and an exclusive one.
TEST(LevelWalk, EndsAtDamageOfEveryShapeWithItsCause) {
  TempDir dir;
  OneField f(10);
  const std::string path = dir.file("X.NTX");
  Entries e;
  for (uint32_t i = 0; i < 20000; ++i) e.emplace_back(numbered_key(i, 10), i + 1);
  {
    NtxFile made;
    ASSERT_TRUE(made.create(path, f.expr, false, false, e).ok());
  }
  const std::string sound = ntx::testing::read_bytes(path);
  using format::get16;
  using format::get32;
  using format::put32;
  const format::Geometry g{10, format::max_items_for(10)};
  const uint32_t root = get32(sound.data() + format::kOffRoot);
  auto child = [&](const std::string& b, uint32_t page, int i) { return get32(b.data() + page + g.slot(i)); };
  const uint32_t inner = child(sound, root, 0), inner2 = child(sound, root, 1);
  const uint32_t leaf = child(sound, inner, 0), leaf2 = child(sound, inner, 1);
  ASSERT_NE(child(sound, inner, 0), 0u);
  ASSERT_EQ(child(sound, leaf, 0), 0u);  // three levels: the root, the pages above the leaves, the leaves
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* cause;
  };
  const Case cases[] = {
      {"two pages above one", [&](std::string& b) { put32(b.data() + inner2 + g.slot(0), leaf); }, "from two places"},
      {"a child back to the root", [&](std::string& b) { put32(b.data() + inner + g.slot(2), root); },
       "from two places"},
      {"a leaf's last entry past the entry above that bounds it",
       [&](std::string& b) {
         const int n = get16(b.data() + leaf);
         std::memcpy(b.data() + leaf + g.slot(n - 1), b.data() + leaf2 + g.slot(0), static_cast<size_t>(g.item_size()));
       },
       "outside the keys"},
      {"two entries of a page swapped",
       [&](std::string& b) {
         std::string one(b.data() + leaf + g.slot(3), static_cast<size_t>(g.item_size()));
         std::memcpy(b.data() + leaf + g.slot(3), b.data() + leaf + g.slot(4), one.size());
         std::memcpy(b.data() + leaf + g.slot(4), one.data(), one.size());
       },
       "out of order"},
      {"a child past the file", [&](std::string& b) { put32(b.data() + inner + g.slot(1), 1u << 30); },
       "outside the file"},
      {"a page below the root without entries", [&](std::string& b) { b[leaf2] = b[leaf2 + 1] = 0; }, "no entries"},
  };
  ASSERT_GT(get16(sound.data() + leaf), 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = sound;
    c.damage(bytes);
    for (const bool exclusive : {false, true}) {
      SCOPED_TRACE(exclusive ? "exclusive" : "shared");
      ntx::testing::write_bytes(path, bytes);
      NtxFile walker;
      ASSERT_TRUE(walker.open(path, f.fields, {.exclusive = exclusive, .read_only = true}).ok());
      const Walked w = page_walk(walker);
      EXPECT_EQ(w.error.kind(), Status::Kind::Corruption);
      EXPECT_NE(w.error.message().find(c.cause), std::string::npos) << w.error.message();
      EXPECT_LT(w.met.size(), e.size());
    }
  }
}

// Another program changes the index between the walk's locks: once (the
// walk starts again and reads the index as it is then), and at every
// page (the walk falls back on the walk in key order). Either way it ends
// without an error, meets every entry that stood throughout, and nothing
// that never stood.
TEST(LevelWalk, AnotherProgramsChangeStartsItAgainAndNothingThatStoodIsMissed) {
  const unsigned s = level_seed();
  SCOPED_TRACE("KASA_LEVEL_WALK_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  for (const int every : {0, 1}) {
    SCOPED_TRACE(every ? "changed at every page" : "changed once");
    TempDir dir;
    OneField f(10);
    const std::string path = dir.file("X.NTX");
    Entries entries;
    for (uint32_t i = 0; i < 20000; ++i) entries.emplace_back(numbered_key(2 * i, 10), i + 1);  // odd keys free
    NtxFile other;
    ASSERT_TRUE(other.create(path, f.expr, false, false, entries).ok());
    std::set<std::pair<std::string, uint32_t>> stood(entries.begin(), entries.end()), ever = stood;
    uint32_t next_recno = 100000;
    int pages = 0;
    NtxFile walker;
    ASSERT_TRUE(walker.open(path, f.fields, {.read_only = true}).ok());
    const Walked w = page_walk(walker, [&] {
      if (++pages != 40 && !(every && pages > 40)) return;
      const std::string added = numbered_key((rng() % 20000) * 2 + 1, 10);
      EXPECT_TRUE(other.insert(added, ++next_recno).ok());
      ever.emplace(added, next_recno);
      auto gone = stood.lower_bound({numbered_key((rng() % 20000) * 2, 10), 0});
      if (gone == stood.end()) return;
      EXPECT_TRUE(other.erase(gone->first, gone->second).ok());
      stood.erase(gone);
    });
    EXPECT_TRUE(w.error.ok()) << w.error.message();
    const std::set<std::pair<std::string, uint32_t>> met(w.met.begin(), w.met.end());
    EXPECT_TRUE(std::includes(met.begin(), met.end(), stood.begin(), stood.end()));
    EXPECT_TRUE(std::includes(ever.begin(), ever.end(), met.begin(), met.end()));
  }
}

}  // namespace
}  // namespace tables::ntx
