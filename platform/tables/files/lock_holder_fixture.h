// Tests only: another process that holds a lock byte of a file, as a second
// register would, until the test lets it go (or for a fixed time).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/tables/files/file_lock.h"

namespace tables::testing {

class LockHolder {
 public:
  // Holds the write lock at offset of path for hold_ms, or until release()
  // when hold_ms is negative. held() tells whether the child got it.
  LockHolder(const std::string& path, int64_t offset, int hold_ms = -1) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(path.c_str(), O_RDWR);
      char ok = tables::try_lock(fd, offset, 1, tables::LockMode::Write) ? '1' : '0';
      (void)!::write(ready[1], &ok, 1);
      if (hold_ms < 0) ::pause();
      ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
      ::_exit(0);
    }
    char ok = 0;
    held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { release(); }

  bool held() const { return held_; }

  // Ends the holder; the lock goes with it.
  void release() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace tables::testing
