#include "platform/tables/files/file_lock.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <linux/kcmp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/tables/files/invariant.h"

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
// number taken by another file meanwhile), and ends. That descriptor is the
// one the thread reserved when it started: the caller's open is duplicated
// onto it, which takes no new descriptor, so a caller leaves at its limit
// even when the process has no descriptor to spare. Until the left request
// ends, a request of that open for the same bytes would be granted at once
// by the kernel, as the open already has what it asks, and then lost to that
// release: such a request waits for the left request to end first (try_lock
// says the lock is taken). Another open of the file is not held up by it: a
// left write request waiting behind another process's read lock would
// otherwise keep this process's own shared opens out for as long as that
// process keeps the file open.
//
// A process has at most kMostWaiters waiting threads, each holding its one
// reserved descriptor: idle ones kept for later waits, busy ones and those
// of left requests. A wait that finds them all busy, or that cannot start
// one (no thread or descriptor to spare), tries for the lock now and then
// until its limit instead. So a process that times out again and again
// holds at most kMostWaiters threads and descriptors for its left requests,
// and none once their holders let go. None is made by a wait that does not
// block.

namespace tables {

namespace {

using Clock = std::chrono::steady_clock;

// Before blocking, a waiter tries again a few times, giving the processor
// away between tries, for about as long as one holder keeps the lock for an
// append: a lock that is let go meanwhile costs no thread hand-over.
constexpr auto kTryingFor = std::chrono::microseconds(20);

constexpr int kMostWaiters = 4;

// A wait without a waiting thread tries at growing intervals up to this.
constexpr auto kLongestPause = std::chrono::milliseconds(2);

std::atomic<uint64_t> g_waits{0};
std::atomic<uint64_t> g_calls{0};

int set_lock(int fd, int64_t offset, int64_t length, short type, int cmd = F_OFD_SETLK) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for OFD locks
  int rc;
  g_calls.fetch_add(1, std::memory_order_relaxed);
  do {
    rc = ::fcntl(fd, cmd, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

bool held_elsewhere(int err) { return err == EAGAIN || err == EACCES; }

Status failed(const std::string& name, int err) {
  return Status::io_error(name, CauseId::CannotLock, {{"number", err}});
}

Status timed_out(const std::string& name) { return Status::locked(name, CauseId::LockedByAnotherUser); }

void futex_wait(std::atomic<uint32_t>& word, uint32_t while_is, const struct timespec* timeout) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, while_is, timeout, nullptr, 0);
}

void futex_wake(std::atomic<uint32_t>& word, int how_many) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, how_many, nullptr, nullptr, 0);
}

// The state of a waiting thread's word, and who moves it:
//   Idle -> Asked (caller) -> Blocking (thread) -> Granted | Failed (thread)
//   Granted | Failed -> Idle (caller, taking the answer)
//   Asked -> Withdrawn (caller at its limit) -> Idle (thread)
//   Blocking -> Leaving (caller at its limit) -> Left (caller) -> the thread ends
//   Leaving -> Blocking (caller: its open could not be handed over)
enum : uint32_t {
  kIdle,       // free for a request
  kAsked,      // a request is handed over, not yet made of the kernel
  kBlocking,   // the request is made of the kernel, on the caller's open
  kGranted,    // the caller's open has the lock
  kFailed,     // the request failed (err)
  kLeaving,    // the caller is leaving at its limit: the thread waits to know
  kLeft,       // the caller went at its time limit; the lock is let go when it comes
  kWithdrawn,  // the caller went before the request was made: none will be
};

// Whether the word may go from one state to the other (the moves above).
// Checked where the engine checks its invariants (the sanitized build).
[[maybe_unused]] constexpr bool allowed_move(uint32_t from, uint32_t to) {
  switch (from) {
    case kIdle: return to == kAsked;
    case kAsked: return to == kBlocking || to == kWithdrawn;
    case kBlocking: return to == kGranted || to == kFailed || to == kLeaving;
    case kGranted:
    case kFailed:
    case kWithdrawn: return to == kIdle;
    case kLeaving: return to == kLeft || to == kBlocking;
    default: return false;
  }
}

std::atomic<void (*)()> g_before_blocking{nullptr};

struct Waiter {
  std::atomic<uint32_t> word{kIdle};
  int fd = -1;
  int64_t offset = 0, length = 0;
  short type = F_WRLCK;
  int err = 0;
  // The descriptor reserved when the thread started; for a left request, the
  // thread's own descriptor of the caller's open. With the file's identity.
  int own_fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;

  // The word goes to state to from whatever it held, which only one side
  // can move at that point.
  void move_to(uint32_t to) {
#ifdef KASA_CHECK_INVARIANTS
    const uint32_t was = word.exchange(to, std::memory_order_acq_rel);
    TABLES_INVARIANT(allowed_move(was, to), "a lock waiter's state moved where its states do not go");
#else
    word.store(to, std::memory_order_release);
#endif
  }
  // The word goes from state from to state to, unless another side moved
  // it first (then from holds what it found).
  bool try_move(uint32_t& from, uint32_t to) {
    TABLES_INVARIANT(allowed_move(from, to), "a lock waiter's state asked to move where its states do not go");
    return word.compare_exchange_strong(from, to, std::memory_order_acq_rel);
  }
};

// The waiting threads: all of them, the idle ones, and those whose caller left.
struct Waiters {
  Waiters() {
    all.reserve(kMostWaiters);
    idle.reserve(kMostWaiters);
    left.reserve(kMostWaiters);
  }
  std::mutex mutex;
  std::vector<Waiter*> all, idle, left;
  std::atomic<int> left_count{0};
  std::atomic<uint32_t> left_ended{0};  // moves on as each left request ends
};

Waiters* g_waiters = nullptr;
std::once_flag g_waiters_made;

// A child made by fork has none of its parent's threads: it starts afresh
// (the requests its parent left are the parent's to end), and lets go of
// the descriptors they held.
void after_fork_in_child() {
  if (g_waiters) {
    for (Waiter* w : g_waiters->all) ::close(w->own_fd);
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
  w->move_to(kIdle);
  all.idle.push_back(w);
}

// A left request has ended: its thread lets go of the lock the caller's
// open got, and of its descriptor, and goes.
void end_left(Waiter* w, bool granted) {
  if (granted) set_lock(w->own_fd, w->offset, w->length, F_UNLCK);
  ::close(w->own_fd);
  Waiters& all = waiters();
  {
    std::lock_guard<std::mutex> guard(all.mutex);
    std::erase(all.left, w);
    std::erase(all.all, w);
    all.left_count.fetch_sub(1, std::memory_order_release);
    all.left_ended.fetch_add(1, std::memory_order_release);
  }
  futex_wake(all.left_ended, INT32_MAX);  // those waiting for a left request to end
  delete w;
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
    if (!w->try_move(asked, kBlocking)) {
      back_to_idle(w);
      continue;
    }
    int rc = set_lock(w->fd, w->offset, w->length, w->type, F_OFD_SETLKW);
    int err = rc == 0 ? 0 : errno;
    w->err = err;
    for (;;) {
      uint32_t now = kBlocking;
      if (w->try_move(now, rc == 0 ? kGranted : kFailed)) break;
      if (now == kLeft) return end_left(w, rc == 0);
      futex_wait(w->word, kLeaving, nullptr);  // the caller is leaving: left, or back to blocking
    }
    futex_wake(w->word, 1);
    // The caller takes the answer and hands the waiter back to the idle
    // ones; the next request wakes it.
    while ((v = w->word.load(std::memory_order_acquire)) == kGranted || v == kFailed) futex_wait(w->word, v, nullptr);
  }
}

// An idle waiting thread, or a new one with its reserved descriptor;
// nullptr when there are kMostWaiters already, or no thread or descriptor
// can be had.
Waiter* take_waiter() {
  Waiters& all = waiters();
  std::lock_guard<std::mutex> guard(all.mutex);
  if (!all.idle.empty()) {
    Waiter* w = all.idle.back();
    all.idle.pop_back();
    return w;
  }
  if (all.all.size() >= kMostWaiters) return nullptr;
  const int reserved = ::eventfd(0, EFD_CLOEXEC);
  if (reserved < 0) return nullptr;
  auto* w = new Waiter;
  w->own_fd = reserved;
  try {
    std::thread(serve, w).detach();
  } catch (...) {
    ::close(reserved);
    delete w;
    return nullptr;
  }
  all.all.push_back(w);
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

// Whether two descriptors of this process name one open of a file (a lock
// belongs to the open, not to the descriptor). Where the kernel cannot tell,
// any two descriptors of the same file are taken for one open.
bool same_open(int fd, int other) {
  const pid_t self = ::getpid();
  const long rc = ::syscall(SYS_kcmp, self, self, KCMP_FILE, fd, other);
  return rc == 0 || rc < 0;
}

// Whether a request left by this process on fd's open overlaps these bytes.
// Another open of the same file is not kept waiting by it: the kernel
// weighs that open's request against what the left one holds, once it
// holds anything. Costs nothing while no request is left.
bool left_request(int fd, int64_t offset, int64_t length) {
  Waiters& all = waiters();
  if (all.left_count.load(std::memory_order_acquire) == 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  std::lock_guard<std::mutex> guard(all.mutex);
  for (Waiter* w : all.left)
    if (w->dev == st.st_dev && w->ino == st.st_ino && overlaps(*w, offset, length) && same_open(fd, w->own_fd))
      return true;
  return false;
}

// Waits until no request left by this process overlaps these bytes of fd's
// file: false when the time ran out first.
bool outwait_left_requests(int fd, int64_t offset, int64_t length, Clock::time_point deadline) {
  Waiters& all = waiters();
  for (;;) {
    const uint32_t ended = all.left_ended.load(std::memory_order_acquire);
    if (!left_request(fd, offset, length)) return true;
    if (Clock::now() >= deadline) return false;
    struct timespec t = remaining(deadline);
    futex_wait(all.left_ended, ended, &t);
  }
}

// The caller's open becomes the waiting thread's, on the descriptor it
// reserved (which needs no new one); false when fd cannot be duplicated
// there.
bool hand_over_open(Waiter* w, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  int rc;
  do {
    rc = ::dup3(fd, w->own_fd, O_CLOEXEC);
  } while (rc < 0 && (errno == EINTR || errno == EBUSY));
  if (rc < 0) return false;
  w->dev = st.st_dev;
  w->ino = st.st_ino;
  return true;
}

// Tries for the lock at growing intervals until the deadline: the wait of a
// process that has no waiting thread to spare.
Status try_until(int fd, int64_t offset, int64_t length, short type, Clock::time_point deadline,
                 const std::string& name) {
  for (auto pause = std::chrono::microseconds(50);; pause = std::min<std::chrono::microseconds>(2 * pause, kLongestPause)) {
    const auto now = Clock::now();
    if (now >= deadline) return timed_out(name);
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere(errno)) return failed(name, errno);
  }
}

std::atomic<WaitStyle> g_style{WaitStyle::Blocking};

// The wait by tries alone, for benchmarks: tries for 4 ms, giving the
// processor away between tries, then every 20 µs with a timer slack of
// 1 µs (the kernel's 50 µs would stretch each pause).
Status keep_trying(int fd, int64_t offset, int64_t length, short type, Clock::time_point start,
                   Clock::time_point deadline, const std::string& name) {
  for (const auto until = start + std::chrono::milliseconds(4);;) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    if (!held_elsewhere(errno)) return failed(name, errno);
    if (Clock::now() >= until) break;
    ::sched_yield();
  }
  const long slack = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  Status st;
  for (;;) {
    struct timespec pause {
      0, 20'000
    };
    ::nanosleep(&pause, nullptr);
    if (set_lock(fd, offset, length, type) == 0) break;
    if (!held_elsewhere(errno)) {
      st = failed(name, errno);
      break;
    }
    if (Clock::now() >= deadline) {
      st = timed_out(name);
      break;
    }
  }
  if (slack > 0) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack), 0, 0, 0);
  return st;
}

// Blocks for the lock through a waiting thread until the deadline.
Status block_for(int fd, int64_t offset, int64_t length, short type, Clock::time_point deadline,
                 const std::string& name) {
  Waiter* w = take_waiter();
  if (!w) return try_until(fd, offset, length, type, deadline, name);
  w->fd = fd;
  w->offset = offset;
  w->length = length;
  w->type = type;
  w->move_to(kAsked);
  futex_wake(w->word, 1);
  for (;;) {
    uint32_t v = w->word.load(std::memory_order_acquire);
    if (v == kGranted || v == kFailed) break;
    if (Clock::now() >= deadline) {
      // Not yet asked of the kernel: withdrawn, and the thread goes back
      // to the idle ones by itself.
      uint32_t asked = kAsked;
      if (w->try_move(asked, kWithdrawn)) return timed_out(name);
      uint32_t blocking = kBlocking;
      if (!w->try_move(blocking, kLeaving)) continue;  // answered
      if (hand_over_open(w, fd)) {
        // Under the mutex: the thread, which may end the request at once,
        // goes only after this caller is done with it.
        Waiters& all = waiters();
        std::lock_guard<std::mutex> guard(all.mutex);
        all.left.push_back(w);
        all.left_count.fetch_add(1, std::memory_order_release);
        w->move_to(kLeft);
        futex_wake(w->word, 1);
        return timed_out(name);
      }
      // The open could not be handed over (the descriptor limit was
      // lowered below the reserved number since): without it the thread
      // could not let the lock go later, so the caller waits for the answer.
      w->move_to(kBlocking);
      futex_wake(w->word, 1);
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
  if (g_style.load(std::memory_order_relaxed) == WaitStyle::Trying) {
    if (set_lock(fd, offset, length, type) == 0) return Status();
    g_waits.fetch_add(1, std::memory_order_relaxed);
    return keep_trying(fd, offset, length, type, start, deadline, name);
  }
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

uint64_t lock_calls() { return g_calls.load(std::memory_order_relaxed); }

void set_before_blocking_hook(void (*hook)()) { g_before_blocking.store(hook, std::memory_order_release); }

void set_wait_style(WaitStyle style) { g_style.store(style, std::memory_order_relaxed); }

int left_lock_requests() { return waiters().left_count.load(std::memory_order_acquire); }

}  // namespace tables
