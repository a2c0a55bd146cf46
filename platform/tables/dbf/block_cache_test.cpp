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
// cache always give what the file holds.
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
      size_t at = rng() % (file.size() + 50);
      size_t size = 1 + rng() % 400;
      out.assign(size, '\0');
      bool ok = cache.read(fd, at, size, out.data());
      ASSERT_EQ(ok, at + size <= file.size()) << "step " << step;
      if (ok) {
        ASSERT_EQ(out, file.substr(at, size)) << "step " << step;
      }
    }
  }
  ::close(fd);
}

}  // namespace
}  // namespace tables::dbf
