#include "platform/tables/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

namespace tables {

namespace {

WriteHook& hook() {
  static WriteHook h;
  return h;
}

}  // namespace

void set_write_hook(WriteHook h) { hook() = std::move(h); }

bool write_point(std::string_view what) {
  WriteHook& h = hook();
  if (!h || h(what) == WriteFate::Proceed) return true;
  errno = EIO;
  return false;
}

int open_regular(const std::string& path, int flags, bool& not_a_file) {
  not_a_file = false;
  struct stat st {};
  // A name that cannot be looked at is left to the open, which says why.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    not_a_file = true;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A name given to a FIFO or a device since the look: refused here, once
  // for every caller.
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    not_a_file = true;
    return -1;
  }
  return fd;
}

}  // namespace tables
