#include "platform/tables/dbf/file_lock.h"

#include <fcntl.h>
#include <time.h>

#include <cerrno>
#include <chrono>

namespace tables::dbf {

namespace {

int set_lock(int fd, int64_t offset, int64_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

bool try_lock(int fd, int64_t offset, int64_t length, LockMode mode) {
  return set_lock(fd, offset, length, mode == LockMode::Write ? F_WRLCK : F_RDLCK) == 0;
}

Status wait_lock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms, const std::string& name) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (try_lock(fd, offset, length, mode)) return Status();
    if (errno != EAGAIN && errno != EACCES) return Status::io_error(name + ": cannot lock: errno " + std::to_string(errno));
    if (std::chrono::steady_clock::now() >= deadline) return Status::locked(name + ": locked by another user");
    struct timespec pause {0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

void unlock(int fd, int64_t offset, int64_t length) { set_lock(fd, offset, length, F_UNLCK); }

}  // namespace tables::dbf
