// Tests only: a small file system of the test's own, to see what a full or
// read-only disk does. A tmpfs of the size asked is mounted on a fresh
// folder and unmounted (with everything on it) when the object goes.
// Mounting needs root; where it is not permitted, mounted() is false and the
// test skips (SKIP_WITHOUT_SMALL_DISK).
#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/folder_fixture.h"

namespace testkit {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes, bool read_only = false) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = ::mount("tmpfs", root_.path().c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(root_.path().c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& path() const { return root_.path(); }
  std::string file(std::string_view name) const { return root_.file(name); }

  size_t free_bytes() const {
    struct statvfs st {};
    ::statvfs(path().c_str(), &st);
    return static_cast<size_t>(st.f_bavail) * st.f_frsize;
  }
  // Takes space with the file ".fill" until at most `leave` bytes are free.
  void fill(size_t leave) const {
    size_t free = free_bytes();
    if (free <= leave) return;
    std::ofstream out(file(".fill"), std::ios::binary | std::ios::app);
    const std::string block(4096, 'x');
    for (size_t taken = 0; taken + leave < free; taken += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  // Gives the space of fill() back.
  void unfill() const { ::unlink(file(".fill").c_str()); }

 private:
  rt::testing::TestFolder root_{"disk"};
  bool mounted_ = false;
};

}  // namespace testkit

#define SKIP_WITHOUT_SMALL_DISK(disk) \
  if (!(disk).mounted()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here"
