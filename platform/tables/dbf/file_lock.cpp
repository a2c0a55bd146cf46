#include "platform/tables/dbf/file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace tables::dbf {

namespace {

using Clock = std::chrono::steady_clock;

// A blocking wait is cut short this often to look at the clock; a wake-up
// lost to bad timing costs no more than this.
constexpr long kWakeEveryNs = 50'000'000;
// Tries before a blocking wait, each after a sched_yield.
constexpr int kYieldingTries = 32;

struct flock make_lock(int64_t offset, int64_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  return fl;
}

int set_lock(int fd, int64_t offset, int64_t length, short type) {
  struct flock fl = make_lock(offset, length, type);
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

void on_wake(int) {}

// The signal that interrupts a blocking lock wait, its handler installed
// once (without SA_RESTART, so the wait returns EINTR); 0 when the program
// uses that signal itself.
int wake_signal() {
  static const int sig = [] {
    int s = SIGRTMIN + 4;
    struct sigaction old {};
    if (::sigaction(s, nullptr, &old) != 0) return 0;
    if (old.sa_handler != SIG_DFL) return 0;
    struct sigaction sa {};
    sa.sa_handler = on_wake;
    sigemptyset(&sa.sa_mask);
    return ::sigaction(s, &sa, nullptr) == 0 ? s : 0;
  }();
  return sig;
}

// A timer of this thread that sends the wake signal; made on first use and
// again in a child process (a timer does not survive fork).
class WakeTimer {
 public:
  ~WakeTimer() {
    if (made_ && pid_ == ::getpid()) ::timer_delete(id_);
  }
  bool start(int sig) {
    if (!made_ || pid_ != ::getpid()) {
      struct sigevent ev {};
      ev.sigev_notify = SIGEV_THREAD_ID;
      ev.sigev_signo = sig;
      ev._sigev_un._tid = ::gettid();  // sigev_notify_thread_id
      made_ = ::timer_create(CLOCK_MONOTONIC, &ev, &id_) == 0;
      pid_ = ::getpid();
      if (!made_) return false;
    }
    struct itimerspec every {{0, kWakeEveryNs}, {0, kWakeEveryNs}};
    return ::timer_settime(id_, 0, &every, nullptr) == 0;
  }
  void stop() {
    struct itimerspec off {};
    ::timer_settime(id_, 0, &off, nullptr);
  }

 private:
  bool made_ = false;
  pid_t pid_ = 0;
  timer_t id_{};
};

// Whether this thread can be woken by sig (it does not block it).
bool wakeable(int sig) {
  sigset_t mask;
  return sig && ::pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 && !sigismember(&mask, sig);
}

Status failed(const std::string& name) { return Status::io_error(name + ": cannot lock: errno " + std::to_string(errno)); }

// Sleeps between tries, each pause longer than the one before: for a thread
// that cannot take a blocking wait.
Status poll_lock(int fd, int64_t offset, int64_t length, short type, Clock::time_point deadline,
                 const std::string& name) {
  long pause_ns = 20'000;
  for (;;) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (errno != EAGAIN && errno != EACCES) return failed(name);
    if (Clock::now() >= deadline) return Status::locked(name + ": locked by another user");
    struct timespec pause {0, pause_ns};
    ::nanosleep(&pause, nullptr);
    pause_ns = std::min(pause_ns * 2, 1'000'000L);
  }
}

}  // namespace

bool try_lock(int fd, int64_t offset, int64_t length, LockMode mode) {
  return set_lock(fd, offset, length, mode == LockMode::Write ? F_WRLCK : F_RDLCK) == 0;
}

// A lock is held for a few system calls. The first tries give the processor
// away between them, so that a holder waiting for a processor gets one and
// finishes; then the wait blocks in the kernel, which wakes the waiters the
// moment the holder lets go, instead of their sleeping through a pause while
// the holder takes the lock back. A thread timer interrupts the wait now and
// then to keep the time limit.
Status wait_lock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms, const std::string& name) {
  short type = mode == LockMode::Write ? F_WRLCK : F_RDLCK;
  for (int i = 0; i < kYieldingTries; ++i) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (errno != EAGAIN && errno != EACCES) return failed(name);
    ::sched_yield();
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int sig = wake_signal();
  static thread_local WakeTimer timer;
  if (!wakeable(sig) || !timer.start(sig)) return poll_lock(fd, offset, length, type, deadline, name);
  Status st;
  for (;;) {
    struct flock fl = make_lock(offset, length, type);
    if (::fcntl(fd, F_OFD_SETLKW, &fl) == 0) break;
    if (errno != EINTR) {
      st = failed(name);
      break;
    }
    if (Clock::now() >= deadline) {
      st = Status::locked(name + ": locked by another user");
      break;
    }
  }
  timer.stop();
  return st;
}

void unlock(int fd, int64_t offset, int64_t length) { set_lock(fd, offset, length, F_UNLCK); }

}  // namespace tables::dbf
