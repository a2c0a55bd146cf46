#include "platform/tables/dbf/block_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "testing/test_seed.h"

namespace tables::dbf {
namespace {

// Random writes (inside the file and growing it) and reads through a small
// cache, in runs one after another and anywhere, always give what the file
// holds: from the cache, or from the file where the cache leaves a read to
// its owner.
TEST(BlockCache, ReadsWhatTheFileHolds) {
  testing::TestFolder dir;
  int fd = ::open(dir.file("F").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  std::mt19937 rng(3);
  std::string file(70000, 'a');  // two full blocks and a partial one
  for (char& c : file) c = static_cast<char>('a' + rng() % 26);
  ASSERT_EQ(::pwrite(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));

  BlockCache cache(3 * BlockCache::kBlock);  // small: blocks get dropped
  std::string out;
  for (int step = 0; step < 3000; ++step) {
    if (rng() % 3 == 0) {
      // A write somewhere up to the end, often past it (an append).
      size_t at = rng() % (file.size() + 1);
      std::string data(1 + rng() % 300, static_cast<char>('A' + step % 26));
      ASSERT_EQ(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(at)), static_cast<ssize_t>(data.size()));
      if (at + data.size() > file.size()) file.resize(at + data.size());
      file.replace(at, data.size(), data);
      cache.wrote(at, data);
    } else {
      // A run of reads one after another (a walk in file order), or one
      // anywhere.
      size_t at = rng() % (file.size() + 50);
      const size_t size = 1 + rng() % 400;
      const int run = rng() % 2 ? 1 : 1 + static_cast<int>(rng() % 200);
      for (int i = 0; i < run; ++i, at += size) {
        out.assign(size, '\0');
        const bool there = at + size <= file.size();
        if (!cache.read(fd, at, size, out.data())) {
          out.assign(size, '\0');
          if (there) {
            ASSERT_EQ(::pread(fd, out.data(), size, static_cast<off_t>(at)), static_cast<ssize_t>(size));
          }
        }
        if (there) {
          ASSERT_EQ(out, file.substr(at, size)) << "step " << step;
        }
      }
    }
  }
  ::close(fd);
}

// A walk in file order over a file larger than the stream's room holds no
// more than that room (nor takes fresh memory for more), and reads what the
// file holds; reads here and there, each crossing from one block into the
// next, still fill the cache to its limit.
TEST(BlockCache, AWalkInFileOrderHoldsAFewBlocks) {
  testing::TestFolder dir;
  const int fd = ::open(dir.file("F").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  std::string file(3 * BlockCache::kStreamBytes + 1000, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i * 7 % 26);
  ASSERT_EQ(::pwrite(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
  BlockCache cache;
  cache.knows_size(file.size());
  std::string out(300, '\0');
  size_t most = 0;
  for (size_t at = 0; at + out.size() <= file.size(); at += out.size()) {
    ASSERT_TRUE(cache.read(fd, at, out.size(), out.data()));
    ASSERT_EQ(out, file.substr(at, out.size()));
    most = std::max(most, cache.bytes_held());
  }
  EXPECT_LE(most, BlockCache::kStreamBytes);
  // Each read here and there crosses into the next block.
  std::mt19937 rng(5);
  for (int i = 0; i < 2000; ++i) {
    const size_t at = (1 + rng() % (file.size() / BlockCache::kBlock - 1)) * BlockCache::kBlock - 100;
    if (cache.read(fd, at, out.size(), out.data())) {
      ASSERT_EQ(out, file.substr(at, out.size()));
    }
  }
  EXPECT_GT(cache.bytes_held(), 2 * BlockCache::kStreamBytes);
  ::close(fd);
}

unsigned seed() { return testkit::seed_from_env("KASA_BLOCK_CACHE_SEED", 20261215u); }

// A table's worth of blocks, more than the first small runs hold, so most
// land in the large ones: records of 258 bytes (one in every block boundary)
// read anywhere, then in file order, then anywhere again once every block is
// held, with writes between; through a cache that holds the whole file and
// through one that must drop blocks and reuse their room.
TEST(BlockCache, ReadsWhatALargeFileHoldsAtEveryBoundary) {
  constexpr size_t kRecord = 258, kHeader = 1000;
  constexpr uint64_t kBlocks = 150;
  const unsigned s = seed();
  SCOPED_TRACE("KASA_BLOCK_CACHE_SEED=" + std::to_string(s));
  for (const size_t limit : {size_t{64} << 20, size_t{100} * BlockCache::kBlock}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    testing::TestFolder dir;
    int fd = ::open(dir.file("F").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    std::mt19937 rng(s);
    std::string file(kBlocks * BlockCache::kBlock + 700, '\0');
    for (char& c : file) c = static_cast<char>(rng());
    ASSERT_EQ(::pwrite(fd, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
    const size_t records = (file.size() - kHeader) / kRecord;

    BlockCache cache(limit);
    std::string out(kRecord, '\0');
    int reads = 0;
    // Record recno (from 0) as the cache gives it, or as the file does where
    // the cache leaves it to its owner; every 50th read, a write first.
    auto check = [&](size_t recno) {
      const uint64_t at = kHeader + recno * kRecord;
      if (++reads % 50 == 0) {
        std::string data(1 + rng() % (2 * kRecord), static_cast<char>(rng()));
        const uint64_t to = at + rng() % (3 * kRecord);
        ASSERT_EQ(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(to)), static_cast<ssize_t>(data.size()));
        if (to + data.size() > file.size()) file.resize(to + data.size());
        file.replace(to, data.size(), data);
        cache.wrote(to, data);
      }
      if (!cache.read(fd, at, kRecord, out.data())) {
        ASSERT_EQ(::pread(fd, out.data(), kRecord, static_cast<off_t>(at)), static_cast<ssize_t>(kRecord));
      }
      ASSERT_EQ(out, file.substr(at, kRecord)) << "record " << recno;
    };
    // The records that hold a block boundary, in a shuffled order.
    std::vector<size_t> straddling;
    for (uint64_t b = 1; b <= kBlocks; ++b) straddling.push_back((b * BlockCache::kBlock - kHeader) / kRecord);
    std::shuffle(straddling.begin(), straddling.end(), rng);
    for (size_t recno : straddling) ASSERT_NO_FATAL_FAILURE(check(recno));
    for (size_t recno = 0; recno < records; ++recno) ASSERT_NO_FATAL_FAILURE(check(recno));
    std::vector<size_t> anywhere(records);
    std::iota(anywhere.begin(), anywhere.end(), size_t{0});
    std::shuffle(anywhere.begin(), anywhere.end(), rng);
    for (size_t recno : anywhere) ASSERT_NO_FATAL_FAILURE(check(recno));
    ::close(fd);
  }
}

}  // namespace
}  // namespace tables::dbf
