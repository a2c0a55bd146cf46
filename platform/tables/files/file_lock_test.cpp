// Waiting for a lock another open holds: the wait ends with the lock as soon
// as the holder lets go (or dies), and with Locked at the time limit when it
// does not, leaving nothing held; meanwhile the waiter sleeps.
#include "platform/tables/files/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/files/lock_holder_fixture.h"
#include "runtime/folder_fixture.h"
#include "testing/forked_child.h"

namespace tables {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using Holder = testing::LockHolder;

long ms_since(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

class LockWait : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("T.DBF");
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // Whether another process, with an open of its own, gets the lock within
  // five seconds.
  bool another_process_gets(int64_t offset, LockMode mode = LockMode::Write) {
    testkit::ForkedChild child([&] {
      int fd = ::open(path_.c_str(), O_RDWR);
      return wait_lock(fd, offset, 1, mode, 5000, "T.DBF").ok() ? 0 : 1;
    });
    return child.wait() == 0;
  }

  // Whether another process finds the lock taken right now.
  bool taken_for_another_process(int64_t offset) {
    testkit::ForkedChild child([&] {
      int fd = ::open(path_.c_str(), O_RDWR);
      return try_lock(fd, offset, 1, LockMode::Write) ? 0 : 1;
    });
    return child.wait() == 1;
  }

  rt::testing::TestFolder dir_{"tables"};
  std::string path_;
  int fd_ = -1;
};

// Every pair of locks: the wait lasts exactly as long as the holder keeps a
// conflicting one, and ends with the lock when the holder goes, whether it
// ends on its own or is killed.
TEST_F(LockWait, WaitsWhileAConflictingLockIsHeldAndNoLonger) {
  struct Case {
    LockMode held, wanted;
    bool conflict;
  } cases[] = {
      {LockMode::Write, LockMode::Write, true},
      {LockMode::Write, LockMode::Read, true},
      {LockMode::Read, LockMode::Write, true},
      {LockMode::Read, LockMode::Read, false},
  };
  int64_t offset = kLockBase;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "held " << (c.held == LockMode::Write ? "write" : "read") << ", wanted "
                                      << (c.wanted == LockMode::Write ? "write" : "read"));
    ++offset;
    Holder holder(path_, offset, -1, c.held);
    ASSERT_TRUE(holder.held());
    auto waited = std::async(std::launch::async, [&] { return wait_lock(fd_, offset, 1, c.wanted, 10000, "T.DBF"); });
    if (c.conflict) {
      // Not before the holder goes (a wrong grant comes at once).
      EXPECT_EQ(waited.wait_for(200ms), std::future_status::timeout);
      holder.release();
    }
    Status st = waited.get();
    EXPECT_TRUE(st.ok()) << st.message();
    unlock(fd_, offset, 1);
  }
  // A holder that ends on its own while the waiter sleeps.
  Holder holder(path_, kLockBase, 300);
  ASSERT_TRUE(holder.held());
  EXPECT_TRUE(wait_lock(fd_, kLockBase, 1, LockMode::Write, 10000, "T.DBF").ok());
  EXPECT_TRUE(taken_for_another_process(kLockBase));
}

// At the limit: Locked, said as before, and nothing of the request stays held
// once the holder goes, not even by this open, which may ask again at once.
TEST_F(LockWait, EndsWithLockedAtTheLimitAndLeavesNothingHeld) {
  const uint64_t waits = lock_waits();
  {
    Holder holder(path_, kLockBase);
    ASSERT_TRUE(holder.held());
    auto t0 = Clock::now();
    Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, 300, "T.DBF");
    EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
    EXPECT_EQ(st.message(), "T.DBF: locked by another user");
    EXPECT_GE(ms_since(t0), 300);
    EXPECT_EQ(lock_waits(), waits + 1);
    // Another lock of the same file is free all along.
    EXPECT_TRUE(wait_lock(fd_, kLockBase + 1, 1, LockMode::Write, 300, "T.DBF").ok());
    unlock(fd_, kLockBase + 1, 1);
  }
  EXPECT_TRUE(another_process_gets(kLockBase));

  // This open asks again while its first request still waits in the kernel
  // (the kernel would grant that one to the open later, over the second):
  // the second answer is the one that counts.
  for (LockMode held : {LockMode::Write, LockMode::Read}) {
    SCOPED_TRACE(held == LockMode::Write ? "held for writing" : "held for reading");
    {
      Holder holder(path_, kLockBase, -1, held);
      ASSERT_TRUE(holder.held());
      EXPECT_EQ(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "T.DBF").kind(), Status::Kind::Locked);
      auto again = std::async(std::launch::async, [&] { return wait_lock(fd_, kLockBase, 1, held, 10000, "T.DBF"); });
      if (held == LockMode::Write) {
        EXPECT_EQ(again.wait_for(100ms), std::future_status::timeout);
      }
      holder.release();
      ASSERT_TRUE(again.get().ok());
    }
    std::this_thread::sleep_for(50ms);  // time for a wrong release to happen
    EXPECT_TRUE(taken_for_another_process(kLockBase));
    unlock(fd_, kLockBase, 1);
    EXPECT_TRUE(another_process_gets(kLockBase));
  }

  // The open is closed while its request waits, and its number goes to
  // another file, whose locks are its own.
  Holder holder(path_, kLockBase);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "T.DBF").kind(), Status::Kind::Locked);
  ::close(fd_);
  fd_ = ::open(dir_.file("U.DBF").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd_, 0);
  EXPECT_TRUE(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "U.DBF").ok());
  holder.release();
  EXPECT_TRUE(another_process_gets(kLockBase));
}

// A write request left at the limit behind another process's read lock
// keeps out only a second request of its own open: another open of the same
// file in this process shares the read lock at once, as a second register
// would, however long the other process keeps its lock.
TEST_F(LockWait, ARequestLeftAtTheLimitKeepsOutOnlyItsOwnOpen) {
  Holder holder(path_, kLockBase, -1, LockMode::Read);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "T.DBF").kind(), Status::Kind::Locked);
  ASSERT_EQ(left_lock_requests(), 1);

  EXPECT_FALSE(try_lock(fd_, kLockBase, 1, LockMode::Read));  // its own open waits for it
  const int other = ::open(path_.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  EXPECT_TRUE(try_lock(other, kLockBase, 1, LockMode::Read));
  unlock(other, kLockBase, 1);
  EXPECT_TRUE(wait_lock(other, kLockBase, 1, LockMode::Read, 100, "T.DBF").ok());
  EXPECT_EQ(left_lock_requests(), 1);  // still behind the holder's lock
  unlock(other, kLockBase, 1);
  ::close(other);

  holder.release();
  EXPECT_TRUE(another_process_gets(kLockBase));
}

// A waiting thread that comes to its request only after the caller's time
// ran out, the caller's descriptor since closed and its number given to
// another file, makes no request: the other file's lock stays free.
std::atomic<bool> g_thread_may_go{false};
std::atomic<bool> g_thread_went{false};

TEST_F(LockWait, ARequestTheCallerLeftBeforeItWasMadeIsNeverMade) {
  g_thread_may_go = false;
  g_thread_went = false;
  set_before_blocking_hook([] {
    while (!g_thread_may_go.load()) std::this_thread::sleep_for(1ms);
    g_thread_went = true;
  });
  Holder holder(path_, kLockBase);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "T.DBF").kind(), Status::Kind::Locked);
  const int number = fd_;
  ::close(fd_);
  path_ = dir_.file("U.DBF");
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(fd_, number);
  g_thread_may_go = true;
  while (!g_thread_went.load()) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);  // time for a wrong request to be made
  set_before_blocking_hook(nullptr);
  EXPECT_FALSE(taken_for_another_process(kLockBase));
  EXPECT_TRUE(wait_lock(fd_, kLockBase, 1, LockMode::Write, 100, "U.DBF").ok());
}

// The waiter sleeps until the holder goes: a wait of a third of a second
// costs a few context switches, however long it lasts.
TEST_F(LockWait, SleepsInsteadOfTrying) {
  Holder holder(path_, kLockBase);
  ASSERT_TRUE(holder.held());
  struct rusage before {
  }, after{};
  ::getrusage(RUSAGE_SELF, &before);
  EXPECT_EQ(wait_lock(fd_, kLockBase, 1, LockMode::Write, 300, "T.DBF").kind(), Status::Kind::Locked);
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 20);
}

// How many entries a folder of /proc has.
int entries_of(const char* folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder)) {
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ++n;
    ::closedir(d);
  }
  return n;
}
int open_descriptors() { return entries_of("/proc/self/fd") - 1; }  // less the listing's own
int threads() { return entries_of("/proc/self/task"); }

// Takes every descriptor the process may still open, under a limit lowered
// to a few above the highest in use.
void use_up_descriptors(int fd) {
  int highest = 0;
  for (int i = 0; i < 1024; ++i)
    if (::fcntl(i, F_GETFD) >= 0) highest = i;
  struct rlimit r {};
  ::getrlimit(RLIMIT_NOFILE, &r);
  r.rlim_cur = static_cast<rlim_t>(highest + 4);
  ::setrlimit(RLIMIT_NOFILE, &r);
  while (::dup(fd) >= 0) {
  }
}

// Whether the child ends while the lock it waits for is still held; the
// bound is generous, the child's own limit a fraction of a second.
bool ends_while_held(testkit::ForkedChild& child) {
  for (auto until = Clock::now() + 60s; child.running() && Clock::now() < until;) std::this_thread::sleep_for(10ms);
  return !child.running();
}

std::atomic<bool> g_request_taken{false};

// A process that has no descriptor to spare still ends its wait at the
// limit, whether its waiting thread is yet to be made or is there already
// (its open then goes to the thread on a descriptor it holds already).
TEST_F(LockWait, KeepsItsLimitWithNoDescriptorToSpare) {
  for (bool thread_there : {false, true}) {
    SCOPED_TRACE(thread_there ? "an idle waiting thread" : "no waiting thread yet");
    Holder holder(path_, kLockBase);
    ASSERT_TRUE(holder.held());
    testkit::ForkedChild child([&] {
      if (thread_there) {
        // A wait that blocks once, and gets its lock.
        int other = ::open(path_.c_str(), O_RDWR);
        if (!try_lock(other, kLockBase + 7, 1, LockMode::Write)) return 3;
        g_request_taken = false;
        set_before_blocking_hook([] { g_request_taken = true; });
        auto got = std::async(std::launch::async,
                              [&] { return wait_lock(fd_, kLockBase + 7, 1, LockMode::Write, 60000, "T.DBF").ok(); });
        while (!g_request_taken.load()) std::this_thread::sleep_for(1ms);
        unlock(other, kLockBase + 7, 1);
        if (!got.get()) return 4;
        set_before_blocking_hook(nullptr);
      }
      // The sanitized build checks an object's type at its first call and
      // needs a descriptor to do it: the status the wait ends with (it
      // carries its cause) is made once while one is free.
      (void)Status::locked("T.DBF", CauseId::LockedByAnotherUser);
      use_up_descriptors(fd_);
      Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, 50, "T.DBF");
      if (st.ok()) return 1;
      return st.message() == "T.DBF: locked by another user" ? 0 : 2;
    });
    EXPECT_TRUE(ends_while_held(child));
    holder.release();
    EXPECT_EQ(child.wait(), 0);
  }
}

// A process that times out again and again, each time on an open of its
// own and a record of its own, keeps at most four waiting threads with a
// descriptor each; once the holder lets go, the requests it left end and
// their threads with them.
TEST_F(LockWait, RequestsLeftAtTheLimitHoldABoundedNumberOfThreads) {
  testkit::ChildWord locked;
  testkit::ForkedChild holder([&] {
    int fd = ::open(path_.c_str(), O_RDWR);
    locked.tell(try_lock(fd, kLockBase, 1000, LockMode::Write) ? '1' : '0');
    ::pause();
    return 0;
  });
  char ok = 0;
  ASSERT_TRUE(locked.heard(&ok) && ok == '1');
  testkit::ChildWord counted;
  testkit::ForkedChild child([&] {
    const int base_descriptors = open_descriptors();
    for (int i = 0; i < 300; ++i) {
      int fd = ::open(path_.c_str(), O_RDWR);
      Status st = wait_lock(fd, kLockBase + 1 + i, 1, LockMode::Write, 2, "T.DBF");
      ::close(fd);
      if (st.kind() != Status::Kind::Locked) return 1;
    }
    const int during = threads(), descriptors_during = open_descriptors() - base_descriptors;
    counted.tell();
    // The threads of the left requests end soon after their requests: what
    // stays are idle waiting threads, each with its one descriptor.
    auto settled = [&] { return left_lock_requests() == 0 && threads() - 1 == open_descriptors() - base_descriptors; };
    for (auto until = Clock::now() + 60s; !settled() && Clock::now() < until;) std::this_thread::sleep_for(1ms);
    const int after = threads(), descriptors_after = open_descriptors() - base_descriptors;
    std::fprintf(stderr, "threads %d then %d, descriptors %+d then %+d, left %d\n", during, after, descriptors_during,
                 descriptors_after, left_lock_requests());
    if (during > 1 + 4 || descriptors_during > 4) return 2;
    if (left_lock_requests() != 0) return 3;
    return settled() && after <= during ? 0 : 4;
  });
  ASSERT_TRUE(counted.heard());
  holder.kill();
  EXPECT_EQ(child.wait(), 0);
}

// Registers of one process, each with its own open, waiting at once: each
// gets the lock in turn; and a process made by fork after this one waited
// waits the same way.
TEST_F(LockWait, EveryWaiterOfAQueueGetsItsTurn) {
  Holder holder(path_, kLockBase);
  ASSERT_TRUE(holder.held());
  std::atomic<int> inside{0}, together{0};
  std::vector<std::future<bool>> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.push_back(std::async(std::launch::async, [&] {
      int fd = ::open(path_.c_str(), O_RDWR);
      bool ok = wait_lock(fd, kLockBase, 1, LockMode::Write, 10000, "T.DBF").ok();
      if (ok && inside.fetch_add(1) != 0) together.fetch_add(1);
      std::this_thread::sleep_for(5ms);
      inside.fetch_sub(1);
      unlock(fd, kLockBase, 1);
      ::close(fd);
      return ok;
    }));
  std::this_thread::sleep_for(50ms);
  holder.release();
  for (auto& w : waiters) EXPECT_TRUE(w.get());
  EXPECT_EQ(together.load(), 0);

  Holder second(path_, kLockBase, 200);
  ASSERT_TRUE(second.held());
  testkit::ForkedChild child(
      [&] { return wait_lock(fd_, kLockBase, 1, LockMode::Write, 10000, "T.DBF").ok() ? 0 : 1; });
  EXPECT_EQ(child.wait(), 0);
}

}  // namespace
}  // namespace tables
