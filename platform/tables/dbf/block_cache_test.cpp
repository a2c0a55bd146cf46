#include "platform/tables/dbf/block_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"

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

}  // namespace
}  // namespace tables::dbf
