// A walk over every entry of an index in runs (for_each_run()), as the
// register's start checks each index: it meets what first() and next() meet,
// reads a read-only open's pages in blocks under few locks and holds few of
// them, keeps each lock to a few blocks, and follows another program's
// changes between its runs.
//
// The entries of the generated indexes and of the changes come from a seed:
// 65 by default, another through KASA_WHOLE_WALK_SEED.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
#include "testing/files.h"
#include "testing/test_seed.h"

namespace tables::ntx {
namespace {

using ntx::testing::Entries;
using ntx::testing::numbered_key;
using ntx::testing::OneField;
using ntx::testing::TempDir;

unsigned seed() { return testkit::seed_from_env("KASA_WHOLE_WALK_SEED", 65u); }

// Entries of a shop's index: keys from a range where many are equal (an
// article sold on many items), record numbers 1..n in table order.
Entries shop_entries(std::mt19937& rng, int n, int width) {
  std::uniform_int_distribution<uint32_t> k(0, static_cast<uint32_t>(n / 3));
  Entries e;
  for (int i = 0; i < n; ++i) e.emplace_back(numbered_key(k(rng), width), static_cast<uint32_t>(i + 1));
  return e;
}

uint64_t pages_of(const std::string& path) { return ntx::testing::read_bytes(path).size() / format::kPageSize - 1; }

// Indexes of several hundred pages: short keys as most of the register's
// are, long keys with few to a page, and keys that take a page for two
// entries (a deep tree whose levels lie in many blocks), each either way.
// A whole walk of a read-only open, shared or exclusive, meets the entries
// the moves meet, reads each page once (the shared one in blocks, two lock
// calls a block) and holds a few blocks' pages at any time.
TEST(WholeWalk, MeetsWhatTheMovesMeetAPageAtATimeUnderFewLocks) {
  const unsigned s = seed();
  SCOPED_TRACE("KASA_WHOLE_WALK_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  struct Case {
    int width;
    int entries;
  };
  for (const Case c : {Case{10, 40000}, Case{100, 4000}, Case{250, 1500}}) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE("width " + std::to_string(c.width) + (descending ? ", descending" : ", ascending"));
      TempDir dir;
      OneField f(c.width);
      const std::string path = dir.file("X.NTX");
      const Entries entries = shop_entries(rng, c.entries, c.width);
      Entries expected = entries;
      std::sort(expected.begin(), expected.end());
      if (descending) std::reverse(expected.begin(), expected.end());
      {
        NtxFile made;
        ASSERT_TRUE(made.create(path, f.expr, descending, false, entries).ok());
      }
      const uint64_t pages = pages_of(path);
      ASSERT_GT(pages, 500u);
      for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        NtxFile walker;
        ASSERT_TRUE(walker.open(path, f.fields, {.exclusive = exclusive, .read_only = true}).ok());
        const uint64_t read_before = shared_pages_read(), calls_before = lock_calls();
        size_t most_held = 0;
        Entries met;
        walker.for_each_run([&](const EntryRun& run) {
          for (int i = 0; i < run.count; ++i) met.emplace_back(std::string(run.key(i)), run.recno(i));
          most_held = std::max(most_held, walker.pages_held());
          return true;
        });
        const uint64_t read = shared_pages_read() - read_before, calls = lock_calls() - calls_before;
        EXPECT_TRUE(walker.last_error().ok()) << walker.last_error().message();
        EXPECT_TRUE(walker.eof());
        EXPECT_EQ(met, expected);
        EXPECT_EQ(ntx::testing::walk(walker), expected);
        EXPECT_LE(most_held, 400u) << "of " << pages;
        if (!exclusive) {
          EXPECT_EQ(read, pages);
          EXPECT_LE(calls * 16, pages) << calls << " lock calls";
        }
      }
    }
  }
}

// One lock hold of a whole walk reads at most four blocks, and the pages
// past them one by one: another program's update waits behind it for no
// more. The first move of a tree two entries to a page descends through
// levels that lie in many blocks.
TEST(WholeWalk, AMoveReadsAtMostFourBlocksUnderItsLock) {
  TempDir dir;
  OneField f(250);
  const std::string path = dir.file("X.NTX");
  Entries entries;
  for (uint32_t i = 0; i < 3000; ++i) entries.emplace_back(numbered_key(i, 250), i + 1);
  {
    NtxFile made;
    ASSERT_TRUE(made.create(path, f.expr, false, false, entries).ok());
  }
  constexpr uint64_t kBlock = 64 * format::kPageSize;
  NtxFile walker;
  ASSERT_TRUE(walker.open(path, f.fields, {.read_only = true}).ok());
  const uint64_t calls_before = lock_calls(), bytes_before = testkit::bytes_read_so_far();
  int runs = 0;
  walker.for_each_run([&](const EntryRun& run) {
    EXPECT_EQ(run.key(0), numbered_key(0, 250));
    return ++runs < 1;
  });
  const uint64_t bytes = testkit::bytes_read_so_far() - bytes_before;
  EXPECT_EQ(lock_calls() - calls_before, 2u);  // the first move's lock and unlock
  EXPECT_GT(bytes, kBlock);
  EXPECT_LE(bytes, 4 * kBlock + 16 * format::kPageSize);
}

// An index that has lived: built for a table, then changed key by key for a
// long while (new keys among the old ones, keys taken away), so that its
// leaves no longer lie in key order: pages split off at the file's end,
// pages freed and taken again. A whole walk of it, as the register's start
// walks each index, reads at most twice the file's pages (and a block
// more), as it does a freshly built one; no move reads more than four
// blocks and the pages of its path.
TEST(WholeWalk, ReadsAnIndexThatHasLivedAtMostTwiceOver) {
  const unsigned s = seed();
  SCOPED_TRACE("KASA_WHOLE_WALK_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  TempDir dir;
  OneField f(10);
  const std::string path = dir.file("X.NTX");
  Entries entries = shop_entries(rng, 20000, 10);
  std::set<std::pair<std::string, uint32_t>> held(entries.begin(), entries.end());
  {
    NtxFile made;
    ASSERT_TRUE(made.create(path, f.expr, false, false, entries).ok());
  }
  auto walk_reads = [&](const char* what) {
    SCOPED_TRACE(what);
    const uint64_t pages = pages_of(path);
    NtxFile walker;
    EXPECT_TRUE(walker.open(path, f.fields, {.read_only = true}).ok());
    const uint64_t before = index_pages_read();
    uint64_t at = before, most_in_a_move = 0;
    size_t met = 0;
    walker.for_each_run([&](const EntryRun& run) {
      most_in_a_move = std::max(most_in_a_move, index_pages_read() - at);
      at = index_pages_read();
      met += static_cast<size_t>(run.count);
      return true;
    });
    const uint64_t read = index_pages_read() - before;
    EXPECT_TRUE(walker.last_error().ok()) << walker.last_error().message();
    EXPECT_EQ(met, held.size());
    EXPECT_LE(read, 2 * pages + 64) << "of " << pages << " pages";
    EXPECT_LE(most_in_a_move, 4 * 64u + 8);
    return static_cast<double>(read) / static_cast<double>(pages);
  };
  EXPECT_LE(walk_reads("freshly built"), 1.1);
  {
    NtxFile writer;
    ASSERT_TRUE(writer.open(path, f.fields, {.exclusive = true}).ok());
    std::uniform_int_distribution<uint32_t> k(0, 20000 / 3);
    uint32_t recno = 20000;
    for (int i = 0; i < 30000; ++i) {
      if (i % 3 == 2) {
        auto gone = held.lower_bound({numbered_key(k(rng), 10), 0});
        if (gone == held.end()) continue;
        ASSERT_TRUE(writer.erase(gone->first, gone->second).ok());
        held.erase(gone);
      } else {
        const std::string key = numbered_key(k(rng), 10);
        ASSERT_TRUE(writer.insert(key, ++recno).ok());
        held.emplace(key, recno);
      }
    }
  }
  walk_reads("after 30,000 key changes");
}

// Another program changes the index between the runs of a shared walk: it
// adds entries just ahead of the walk and behind it, and takes away entries
// ahead, within the blocks the walk has read already (and, with a page
// split, past the file's old end). The walk meets what stood ahead of it
// as it came there: each entry once, in order, the ones taken away not, the
// ones added ahead yes, with no error.
TEST(WholeWalk, FollowsAnotherProgramsChangesBetweenItsRuns) {
  const unsigned s = seed();
  SCOPED_TRACE("KASA_WHOLE_WALK_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  TempDir dir;
  OneField f(10);
  const std::string path = dir.file("X.NTX");
  // Even keys; the odd ones are free for the changes.
  Entries entries;
  for (uint32_t i = 0; i < 20000; ++i) entries.emplace_back(numbered_key(2 * i, 10), i + 1);
  NtxFile other;
  ASSERT_TRUE(other.create(path, f.expr, false, false, entries).ok());
  NtxFile walker;
  ASSERT_TRUE(walker.open(path, f.fields, {.read_only = true}).ok());
  std::set<std::pair<std::string, uint32_t>> expected(entries.begin(), entries.end());
  std::uniform_int_distribution<uint32_t> ahead(1, 2000), behind(1, 500);
  uint32_t next_recno = 100000;
  Entries met;
  int runs = 0;
  walker.for_each_run([&](const EntryRun& run) {
    for (int i = 0; i < run.count; ++i) met.emplace_back(std::string(run.key(i)), run.recno(i));
    if (++runs % 7 != 0) return true;
    const uint32_t at = static_cast<uint32_t>(std::stoul(std::string(run.key(run.count - 1)).substr(1)));
    // Added just ahead: met. Added behind: not met.
    for (int n = 0; n < 3; ++n) {
      const std::string k = numbered_key((at + 2 * ahead(rng)) | 1, 10);
      EXPECT_TRUE(other.insert(k, ++next_recno).ok());
      expected.emplace(k, next_recno);
    }
    if (at > 1000) {
      EXPECT_TRUE(other.insert(numbered_key((at - 2 * behind(rng)) | 1, 10), ++next_recno).ok());
    }
    // Taken away ahead: not met.
    const std::string gone = numbered_key(at + 2 * ahead(rng) + (at % 2), 10);
    for (auto it = expected.lower_bound({gone, 0}); it != expected.end() && it->first == gone;) {
      EXPECT_TRUE(other.erase(it->first, it->second).ok());
      it = expected.erase(it);
    }
    return true;
  });
  EXPECT_TRUE(walker.last_error().ok()) << walker.last_error().message();
  EXPECT_GT(runs, 100);
  EXPECT_EQ(met, Entries(expected.begin(), expected.end()));
}

}  // namespace
}  // namespace tables::ntx
