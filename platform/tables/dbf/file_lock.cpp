#include "platform/tables/dbf/file_lock.h"

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tables::dbf {

namespace {

using Clock = std::chrono::steady_clock;

// Tries before the first pause, each after a sched_yield.
constexpr int kYieldingTries = 256;
// The pause between later tries. A wait that has lasted kShortPausesFor,
// far longer than a busy lock keeps anyone waiting, is for a lock held on
// purpose (a record being edited): its pauses grow, up to kLongestPauseNs,
// still short enough for the waiter to get its turn among others.
constexpr long kShortPauseNs = 20'000;
constexpr auto kShortPausesFor = std::chrono::milliseconds(100);
constexpr long kLongestPauseNs = 250'000;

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

bool held_elsewhere() { return errno == EAGAIN || errno == EACCES; }

Status failed(const std::string& name) {
  return Status::io_error(name + ": cannot lock: errno " + std::to_string(errno));
}

}  // namespace

bool try_lock(int fd, int64_t offset, int64_t length, LockMode mode) {
  return set_lock(fd, offset, length, mode == LockMode::Write ? F_WRLCK : F_RDLCK) == 0;
}

// A lock is held for a few system calls. The first tries give the processor
// away between them, so that a holder waiting for a processor gets one and
// finishes. Later tries come after short sleeps: a sleeping waiter takes no
// processor from the holder, however many programs wait. (A wait blocked in
// the kernel is woken late when the processors are busy, and the waiters
// still trying take the lock first.)
// Every waiter tries as often as the others, so none is served last each
// time.
Status wait_lock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms, const std::string& name) {
  short type = mode == LockMode::Write ? F_WRLCK : F_RDLCK;
  auto start = Clock::now();
  auto deadline = start + std::chrono::milliseconds(timeout_ms);
  for (int i = 0; i < kYieldingTries; ++i) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere()) return failed(name);
    ::sched_yield();
  }
  long pause_ns = kShortPauseNs;
  for (;;) {
    struct timespec pause {
      0, pause_ns
    };
    ::nanosleep(&pause, nullptr);
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere()) return failed(name);
    auto now = Clock::now();
    if (now >= deadline) return Status::locked(name + ": locked by another user");
    if (now - start >= kShortPausesFor) pause_ns = std::min(pause_ns * 2, kLongestPauseNs);
  }
}

void unlock(int fd, int64_t offset, int64_t length) { set_lock(fd, offset, length, F_UNLCK); }

}  // namespace tables::dbf
