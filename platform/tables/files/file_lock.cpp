#include "platform/tables/files/file_lock.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tables {

namespace {

using Clock = std::chrono::steady_clock;

// A waiter tries again and again, giving the processor away between tries,
// for this long: longer than a waiter spends in a queue of twenty registers
// appending to one table, so that no waiter of a busy queue falls back to
// pausing, and to far fewer tries, while the others keep trying. Measured in
// time rather than in tries, whose length depends on how busy the processors
// are.
constexpr auto kTryingFor = std::chrono::milliseconds(4);
// Then it pauses between tries. A wait that has lasted kShortPausesFor, far
// longer than a busy lock keeps anyone waiting, is for a lock held on
// purpose (a record being edited): its pauses grow, up to kLongestPauseNs,
// still short enough for the waiter to get its turn among others.
constexpr long kShortPauseNs = 20'000;
constexpr auto kShortPausesFor = std::chrono::milliseconds(100);
constexpr long kLongestPauseNs = 250'000;
// The timer slack of a pausing thread. The kernel's default, 50 µs, lets a
// 20 µs pause last 70 µs or more, as the kernel groups wake-ups, and how
// much more depends on what else the machine is doing.
constexpr unsigned long kPauseSlackNs = 1'000;

// Lowers the thread's timer slack while it lives.
class PreciseTimers {
 public:
  PreciseTimers() : old_(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    if (old_ > static_cast<long>(kPauseSlackNs)) ::prctl(PR_SET_TIMERSLACK, kPauseSlackNs, 0, 0, 0);
  }
  PreciseTimers(const PreciseTimers&) = delete;
  PreciseTimers& operator=(const PreciseTimers&) = delete;
  ~PreciseTimers() {
    if (old_ > static_cast<long>(kPauseSlackNs)) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(old_), 0, 0, 0);
  }

 private:
  long old_;
};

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
  for (auto trying_until = start + kTryingFor;;) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere()) return failed(name);
    if (Clock::now() >= trying_until) break;
    ::sched_yield();
  }
  PreciseTimers precise;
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

}  // namespace tables
