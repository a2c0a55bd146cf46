// Positioned reads and writes on an open table or index file that carry on
// after a short transfer or an interrupted call.
//
// Every change the table engine makes to a table or index file passes one
// point first: a positioned write (write_at), a file cut to a length
// (cut_to), a temporary file renamed into place (rename_into_place, and the
// index build's whole-file write). Tests install a hook there that counts
// the changes of an operation and stops the process at each one in turn, or
// makes that one fail; without a hook the point costs a test and a branch.
// Reads, syncs and the removal of abandoned temporaries change nothing a
// reader sees and do not pass it.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tables {

// What the hook decides for the change it is shown: go ahead, or fail it as
// a device error would (EIO). The hook may also end the process instead.
enum class WriteFate { Proceed, Fail };
using WriteHook = std::function<WriteFate(std::string_view what)>;

// Test seam: installs (or with nullptr removes) the process's hook.
void set_write_hook(WriteHook hook);

// Called before each change; false (errno EIO) when the hook fails it.
[[nodiscard]] bool write_point(std::string_view what);

// Opens the table or index file at path (links followed) with flags, only
// when it is a regular file: a FIFO, a device, a socket or a folder at that
// name is never opened, so nothing waits for a FIFO's other end or a
// device, and a link's target is left alone. The open itself never waits
// either (O_NONBLOCK, O_NOCTTY; neither changes what a regular file does):
// a name given to a FIFO or a device between the look and the open is
// opened at once, and refused by an fstat of what was opened. -1 when not
// opened:
// not_a_file is then set for a name that is not a regular file, and errno
// otherwise tells why (ENOENT: nothing there).
int open_regular(const std::string& path, int flags, bool& not_a_file);

// Reads exactly `size` bytes at `at`; false on an error or the file's end
// (errno tells which when it is an error).
[[nodiscard]] inline bool read_at(int fd, char* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Reads up to `size` bytes at `at`: fewer at the file's end; -1 on an error.
inline ssize_t read_up_to(int fd, char* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Reads from `at` on into the buffers in turn, in one call: the bytes read,
// fewer at the file's end or when the call stopped short; -1 on an error.
inline ssize_t read_into(int fd, const struct iovec* buffers, int count, uint64_t at) {
  ssize_t n;
  do {
    n = ::preadv(fd, buffers, count, static_cast<off_t>(at));
  } while (n < 0 && errno == EINTR);
  return n;
}

// Writes all `size` bytes at `at`; false on an error (errno kept).
[[nodiscard]] inline bool write_at(int fd, const char* data, size_t size, uint64_t at) {
  if (!write_point("write")) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Cuts (or extends) the file to size; false on an error (errno kept).
[[nodiscard]] inline bool cut_to(int fd, uint64_t size) {
  return write_point("cut") && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

// Renames a complete temporary file over path; false on an error.
[[nodiscard]] inline bool rename_into_place(const char* temporary, const char* path) {
  return write_point("rename") && ::rename(temporary, path) == 0;
}

}  // namespace tables
