// Positioned reads and writes on an open table or index file that carry on
// after a short transfer or an interrupted call.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace tables {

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

// Writes all `size` bytes at `at`; false on an error (errno kept).
[[nodiscard]] inline bool write_at(int fd, const char* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tables
