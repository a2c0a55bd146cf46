// The sort of an index build: whatever its memory (all in it, a few runs on
// disk, more runs than one merge takes), it hands the entries in the order
// an index keeps them, as order_entries() puts them, for short keys (sorted
// as numbers) and long ones, either way, unique or not.
//
// The entries come from a seed: 80 by default, another through
// KASA_ENTRY_SORT_SEED.
#include "platform/tables/ntx/entry_sort.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "platform/tables/ntx/ntx_build.h"
#include "runtime/folder_fixture.h"
#include "testing/test_seed.h"

namespace tables::ntx {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

unsigned sort_seed() { return testkit::seed_from_env("KASA_ENTRY_SORT_SEED", 80u); }

// Keys of `length` bytes from few distinct values (many equal keys, as a
// date index has), bytes from the whole range, record numbers in table
// order.
Entries generated(std::mt19937& rng, int count, int length) {
  Entries e;
  std::uniform_int_distribution<int> value(0, count / 4 + 1), byte(0, 255);
  for (int i = 0; i < count; ++i) {
    std::string key(static_cast<size_t>(length), ' ');
    const int v = value(rng);
    for (int b = 0; b < length && b < 4; ++b)
      key[static_cast<size_t>(b)] = static_cast<char>((v >> (8 * (3 - b))) & 0xFF);
    if (length > 4) key[static_cast<size_t>(length) - 1] = static_cast<char>(byte(rng) % 3);
    e.emplace_back(key, static_cast<uint32_t>(i + 1));
  }
  return e;
}

// A file for the runs in the test's folder, gone from it at once.
int run_file(const std::string& folder) {
  std::string name = folder + "/runs";
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

TEST(EntrySort, HandsEntriesInTheIndexsOrderWhateverItsMemory) {
  const unsigned s = sort_seed();
  SCOPED_TRACE("KASA_ENTRY_SORT_SEED=" + std::to_string(s));
  std::mt19937 rng(s);
  struct Case {
    const char* what;
    int key_length;
    int count;
    size_t memory;  // 0: all in memory
    bool descending, unique;
  };
  const Case cases[] = {
      {"short keys in memory", 8, 20000, 0, false, false},
      {"short keys in runs", 8, 20000, 1, false, false},
      {"the longest short key, descending, in runs", 12, 20000, 1, true, false},
      {"short keys, more runs than a merge takes", 4, 70000, 1, false, false},
      {"long keys in runs, descending", 40, 5000, 1, true, false},
      {"long keys in memory, unique", 13, 20000, 0, false, true},
      {"short keys in runs, unique, descending", 8, 20000, 1, true, true},
      {"long keys in runs, unique", 40, 5000, 1, false, true},
      {"no entries", 8, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::testing::TestFolder folder("entry-sort");
    const Entries entries = generated(rng, c.count, c.key_length);
    Entries expected = entries;
    order_entries({.expr_text = "K", .key_length = c.key_length, .descending = c.descending, .unique = c.unique},
                  expected);
    RunFile runs("X.NTX", [&folder] { return run_file(folder.path()); });
    EntrySort sort(c.key_length, c.descending, c.unique, c.memory ? c.memory : 64 << 20, runs);
    for (const auto& [key, recno] : entries) ASSERT_TRUE(sort.add(key.data(), recno).ok());
    uint64_t count = 0;
    ASSERT_TRUE(sort.finish(count).ok());
    EXPECT_EQ(count, expected.size());
    EXPECT_EQ(sort.runs_written() > 0, c.memory != 0 && c.count > 0);
    if (c.count > 64 * 1024) {
      EXPECT_GT(sort.runs_written(), EntrySort::kMergeWays + 1);
    }
    Entries got;
    ASSERT_TRUE(sort.read_out([&](const char* key, uint32_t recno) {
                      got.emplace_back(std::string(key, static_cast<size_t>(c.key_length)), recno);
                      return true;
                    })
                    .ok());
    EXPECT_TRUE(got == expected) << got.size() << " entries handed of " << expected.size();
  }
}

// A build gives each sort the memory its table's records take where that
// is less than its share of the bound: that much holds them all without a
// run on disk, and is all it holds.
TEST(EntrySort, TheMemoryForSomeEntriesHoldsThemWithoutARun) {
  for (const int key_length : {8, 40}) {
    for (const uint32_t added : {5000u, 10000u}) {
      SCOPED_TRACE(std::to_string(key_length) + "-byte keys, " + std::to_string(added) + " added");
      rt::testing::TestFolder folder("entry-sort");
      RunFile runs("X.NTX", [&folder] { return run_file(folder.path()); });
      EntrySort sort(key_length, false, false, EntrySort::memory_for(key_length, 5000), runs);
      const std::string key(static_cast<size_t>(key_length), 'K');
      for (uint32_t i = 1; i <= added; ++i) ASSERT_TRUE(sort.add(key.data(), i).ok());
      uint64_t count = 0;
      ASSERT_TRUE(sort.finish(count).ok());
      EXPECT_EQ(count, added);
      EXPECT_EQ(sort.runs_written() > 0, added > 5000);
    }
  }
}

// A run that cannot be written fails the sort with the reason, naming the
// index it was for; so does a file of runs that cannot be made.
TEST(EntrySort, ARunThatCannotBeWrittenSaysWhy) {
  rt::testing::TestFolder folder("entry-sort");
  for (const bool made : {true, false}) {
    SCOPED_TRACE(made ? "a full disk" : "no file made");
    int fd = -1;
    RunFile runs("X.NTX", [&] {
      if (!made) {
        errno = EACCES;
        return -1;
      }
      // Read-only: each write fails as a full disk's would.
      const std::string name = folder.file("runs");
      ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0600));
      fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      ::unlink(name.c_str());
      return fd;
    });
    EntrySort sort(8, false, false, 1, runs);
    Status st;
    for (uint32_t i = 0; st.ok() && i < 10000; ++i) st = sort.add("ABCDEFGH", i + 1);
    EXPECT_EQ(st.kind(), Status::Kind::IOError);
    EXPECT_NE(st.message().find("X.NTX"), std::string::npos) << st.message();
  }
}

}  // namespace
}  // namespace tables::ntx
