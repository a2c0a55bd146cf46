#include "platform/tables/files/file_lock.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// How a wait blocks and still ends at its time limit. A lock request that
// blocks in the kernel (F_OFD_SETLKW) ends only with the lock or with a
// signal, and signals belong to the host program. So the request that blocks
// is made by a waiting thread of this engine, on the caller's open of the
// file (the lock then belongs to that open, whichever thread asked), while
// the caller sleeps on a word the waiting thread sets, with a time limit.
//
// A caller whose time runs out leaves the request behind: the waiting thread
// stays blocked until the lock comes, then lets it go at once through a
// descriptor of its own for the same open (the caller's may be closed and its
// number taken by another file meanwhile). Until then, a request of that open
// for the same bytes would be granted at once by the kernel, as the open
// already has what it asks, and then lost to that release: such a request
// waits for the left request to end first (try_lock says the lock is taken).
// The waiting threads are kept for later waits; none is made by a wait that
// does not block.

namespace tables {

namespace {

using Clock = std::chrono::steady_clock;

// Before blocking, a waiter tries again a few times, giving the processor
// away between tries, for about as long as one holder keeps the lock for an
// append: a lock that is let go meanwhile costs no thread hand-over.
constexpr auto kTryingFor = std::chrono::microseconds(20);

std::atomic<uint64_t> g_waits{0};

int set_lock(int fd, int64_t offset, int64_t length, short type, int cmd = F_OFD_SETLK) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  int rc;
  do {
    rc = ::fcntl(fd, cmd, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

bool held_elsewhere(int err) { return err == EAGAIN || err == EACCES; }

Status failed(const std::string& name, int err) {
  return Status::io_error(name + ": cannot lock: errno " + std::to_string(err));
}

Status timed_out(const std::string& name) { return Status::locked(name + ": locked by another user"); }

void futex_wait(std::atomic<uint32_t>& word, uint32_t while_is, const struct timespec* timeout) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, while_is, timeout, nullptr, 0);
}

void futex_wake(std::atomic<uint32_t>& word, int how_many) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, how_many, nullptr, nullptr, 0);
}

// The state of a waiting thread's word.
enum : uint32_t {
  kIdle,       // free for a request
  kAsked,      // a request is handed over, not yet made of the kernel
  kBlocking,   // the request is made of the kernel, on the caller's open
  kGranted,    // the caller's open has the lock
  kFailed,     // the request failed (err)
  kLeft,       // the caller went at its time limit; the lock is let go when it comes
  kWithdrawn,  // the caller went before the request was made: none will be
};

std::atomic<void (*)()> g_before_blocking{nullptr};

struct Waiter {
  std::atomic<uint32_t> word{kIdle};
  int fd = -1;
  int64_t offset = 0, length = 0;
  short type = F_WRLCK;
  int err = 0;
  // For a left request: the waiter's own descriptor of the caller's open,
  // and the file's identity.
  int own_fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
};

// The waiting threads: the idle ones, and those whose caller left.
struct Waiters {
  std::mutex mutex;
  std::vector<Waiter*> idle;
  std::vector<Waiter*> left;
  std::atomic<int> left_count{0};
};

Waiters* g_waiters = nullptr;
std::once_flag g_waiters_made;

// A child made by fork has none of its parent's threads: it starts afresh
// (the requests its parent left are the parent's to end).
void after_fork_in_child() {
  if (g_waiters) {
    for (Waiter* w : g_waiters->left) ::close(w->own_fd);
  }
  g_waiters = new Waiters;  // the parent's stays with the parent
}

Waiters& waiters() {
  std::call_once(g_waiters_made, [] {
    g_waiters = new Waiters;  // lives as long as the process: its threads may outlive main
    ::pthread_atfork(nullptr, nullptr, after_fork_in_child);
  });
  return *g_waiters;
}

void back_to_idle(Waiter* w) {
  Waiters& all = waiters();
  std::lock_guard<std::mutex> guard(all.mutex);
  w->word.store(kIdle, std::memory_order_release);
  all.idle.push_back(w);
}

void serve(Waiter* w) {
  for (;;) {
    uint32_t v;
    while ((v = w->word.load(std::memory_order_acquire)) == kIdle) futex_wait(w->word, kIdle, nullptr);
    if (void (*hook)() = g_before_blocking.load(std::memory_order_acquire)) hook();
    // A caller whose time ran out before this thread came to its request
    // has gone, and its descriptor may since name another file: the
    // request is not made.
    uint32_t asked = kAsked;
    if (!w->word.compare_exchange_strong(asked, kBlocking, std::memory_order_acq_rel)) {
      back_to_idle(w);
      continue;
    }
    int rc = set_lock(w->fd, w->offset, w->length, w->type, F_OFD_SETLKW);
    int err = rc == 0 ? 0 : errno;
    w->err = err;
    uint32_t blocking = kBlocking;
    if (w->word.compare_exchange_strong(blocking, rc == 0 ? kGranted : kFailed, std::memory_order_acq_rel)) {
      futex_wake(w->word, 1);
      // The caller takes the answer and hands the waiter back to the idle
      // ones; the next request wakes it.
      while ((v = w->word.load(std::memory_order_acquire)) == kGranted || v == kFailed) futex_wait(w->word, v, nullptr);
      continue;
    }
    // Left: the lock the caller's open got is let go, through the waiter's
    // own descriptor of it, which then goes.
    if (rc == 0) set_lock(w->own_fd, w->offset, w->length, F_UNLCK);
    ::close(w->own_fd);
    Waiters& all = waiters();
    std::lock_guard<std::mutex> guard(all.mutex);
    std::erase(all.left, w);
    all.left_count.fetch_sub(1, std::memory_order_release);
    w->own_fd = -1;
    w->word.store(kIdle, std::memory_order_release);
    futex_wake(w->word, INT32_MAX);  // those waiting for the left request to end
    all.idle.push_back(w);
  }
}

Waiter* take_waiter() {
  Waiters& all = waiters();
  {
    std::lock_guard<std::mutex> guard(all.mutex);
    if (!all.idle.empty()) {
      Waiter* w = all.idle.back();
      all.idle.pop_back();
      return w;
    }
  }
  auto* w = new Waiter;  // kept for the process's life, like its thread
  try {
    std::thread(serve, w).detach();
  } catch (...) {
    delete w;
    return nullptr;
  }
  return w;
}

struct timespec remaining(Clock::time_point deadline) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
  if (ns < 0) ns = 0;
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

bool overlaps(const Waiter& w, int64_t offset, int64_t length) {
  auto end = [](int64_t at, int64_t len) { return len == 0 ? INT64_MAX : at + len; };
  return w.offset < end(offset, length) && offset < end(w.offset, w.length);
}

// A request left by this process for bytes of fd's file that overlap these;
// nullptr when there is none. Costs nothing while no request is left.
Waiter* left_request(int fd, int64_t offset, int64_t length) {
  Waiters& all = waiters();
  if (all.left_count.load(std::memory_order_acquire) == 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0) return nullptr;
  std::lock_guard<std::mutex> guard(all.mutex);
  for (Waiter* w : all.left)
    if (w->dev == st.st_dev && w->ino == st.st_ino && overlaps(*w, offset, length)) return w;
  return nullptr;
}

// Waits until no request left by this process overlaps these bytes of fd's
// file: false when the time ran out first.
bool outwait_left_requests(int fd, int64_t offset, int64_t length, Clock::time_point deadline) {
  while (Waiter* w = left_request(fd, offset, length)) {
    if (Clock::now() >= deadline) return false;
    struct timespec t = remaining(deadline);
    if (w->word.load(std::memory_order_acquire) == kLeft) futex_wait(w->word, kLeft, &t);
  }
  return true;
}

// Blocks for the lock through a waiting thread until the deadline.
Status block_for(int fd, int64_t offset, int64_t length, short type, Clock::time_point deadline,
                 const std::string& name) {
  Waiter* w = take_waiter();
  if (!w) return failed(name, EAGAIN);
  w->fd = fd;
  w->offset = offset;
  w->length = length;
  w->type = type;
  w->word.store(kAsked, std::memory_order_release);
  futex_wake(w->word, 1);
  for (;;) {
    uint32_t v = w->word.load(std::memory_order_acquire);
    if (v == kGranted || v == kFailed) break;
    if (Clock::now() >= deadline) {
      // Not yet asked of the kernel: withdrawn, and the thread goes back
      // to the idle ones by itself.
      uint32_t asked = kAsked;
      if (w->word.compare_exchange_strong(asked, kWithdrawn, std::memory_order_acq_rel)) return timed_out(name);
      // The waiter's own descriptor of this open, and the file's identity,
      // go with the request before the caller leaves it.
      struct stat st {};
      int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (own >= 0 && ::fstat(fd, &st) == 0) {
        w->own_fd = own;
        w->dev = st.st_dev;
        w->ino = st.st_ino;
        Waiters& all = waiters();
        std::unique_lock<std::mutex> guard(all.mutex);
        uint32_t blocking = kBlocking;
        if (w->word.compare_exchange_strong(blocking, kLeft, std::memory_order_acq_rel)) {
          all.left.push_back(w);
          all.left_count.fetch_add(1, std::memory_order_release);
          return timed_out(name);
        }
        guard.unlock();
        w->own_fd = -1;
        ::close(own);
        continue;  // the answer came meanwhile
      }
      // Without a descriptor of its own the waiter could not let the lock
      // go later: the caller waits on for the answer.
      if (own >= 0) ::close(own);
      futex_wait(w->word, kBlocking, nullptr);
      continue;
    }
    struct timespec t = remaining(deadline);
    futex_wait(w->word, v, &t);
  }
  const bool granted = w->word.load(std::memory_order_acquire) == kGranted;
  const int err = w->err;
  back_to_idle(w);
  if (granted) return Status();
  if (held_elsewhere(err)) return timed_out(name);
  return failed(name, err);
}

}  // namespace

bool try_lock(int fd, int64_t offset, int64_t length, LockMode mode) {
  if (left_request(fd, offset, length)) return false;
  return set_lock(fd, offset, length, mode == LockMode::Write ? F_WRLCK : F_RDLCK) == 0;
}

Status wait_lock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms, const std::string& name) {
  short type = mode == LockMode::Write ? F_WRLCK : F_RDLCK;
  auto start = Clock::now();
  auto deadline = start + std::chrono::milliseconds(timeout_ms);
  if (!outwait_left_requests(fd, offset, length, deadline)) return timed_out(name);
  for (auto [trying_until, first] = std::pair(start + kTryingFor, true);; first = false) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere(errno)) return failed(name, errno);
    if (first) g_waits.fetch_add(1, std::memory_order_relaxed);  // taken: the lock is handed over to this open
    if (Clock::now() >= trying_until) break;
    ::sched_yield();
  }
  if (Clock::now() >= deadline) return timed_out(name);
  return block_for(fd, offset, length, type, deadline, name);
}

void unlock(int fd, int64_t offset, int64_t length) { set_lock(fd, offset, length, F_UNLCK); }

uint64_t lock_waits() { return g_waits.load(std::memory_order_relaxed); }

void set_before_blocking_hook(void (*hook)()) { g_before_blocking.store(hook, std::memory_order_release); }

}  // namespace tables
