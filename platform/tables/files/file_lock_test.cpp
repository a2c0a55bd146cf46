// Waiting for a lock another process holds: the wait ends with the lock as
// soon as the holder lets go, and with Locked at the time limit when it does
// not.
#include "platform/tables/files/file_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "platform/tables/files/lock_holder_fixture.h"
#include "runtime/folder_fixture.h"

namespace tables {
namespace {

using Clock = std::chrono::steady_clock;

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
  void TearDown() override { ::close(fd_); }
  rt::testing::TestFolder dir_{"tables"};
  std::string path_;
  int fd_ = -1;
};

TEST_F(LockWait, EndsWithTheLockWhenTheHolderLetsGo) {
  Holder holder(path_, kLockBase, 300);
  ASSERT_TRUE(holder.held());
  auto t0 = Clock::now();
  Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, 5000, "T.DBF");
  EXPECT_TRUE(st.ok()) << st.message();
  EXPECT_LT(ms_since(t0), 4000);
}

TEST_F(LockWait, EndsWithLockedAtTheLimit) {
  Holder holder(path_, kLockBase);
  ASSERT_TRUE(holder.held());
  auto t0 = Clock::now();
  Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, 300, "T.DBF");
  EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
  long waited = ms_since(t0);
  EXPECT_GE(waited, 300);
  EXPECT_LT(waited, 2000);
  // Another lock of the same file is free all along.
  EXPECT_TRUE(wait_lock(fd_, kLockBase + 1, 1, LockMode::Write, 300, "T.DBF").ok());
}

// A waiter lowers its thread's timer slack while it pauses between tries; the
// host program's thread has its own slack back however the wait ends.
TEST_F(LockWait, GivesTheThreadItsTimerSlackBack) {
  const long before = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  const long mine = 200'000;
  ASSERT_EQ(::prctl(PR_SET_TIMERSLACK, mine, 0, 0, 0), 0);
  {
    Holder holder(path_, kLockBase, 100);
    ASSERT_TRUE(holder.held());
    EXPECT_TRUE(wait_lock(fd_, kLockBase, 1, LockMode::Write, 5000, "T.DBF").ok());
    EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), mine);
  }
  Holder holder(path_, kLockBase + 1);
  ASSERT_TRUE(holder.held());
  EXPECT_EQ(wait_lock(fd_, kLockBase + 1, 1, LockMode::Write, 100, "T.DBF").kind(), Status::Kind::Locked);
  EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), mine);
  ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before), 0, 0, 0);
}

}  // namespace
}  // namespace tables
