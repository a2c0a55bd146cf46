// Tests only: another process that holds a lock byte of a file, as a second
// register would, until the test lets it go (or for a fixed time).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/tables/files/file_lock.h"
#include "testing/forked_child.h"

namespace tables::testing {

class LockHolder {
 public:
  // Holds the lock at offset of path (a write lock unless mode says
  // otherwise) for hold_ms, or until release() when hold_ms is negative.
  // held() tells whether the child got it.
  LockHolder(const std::string& path, int64_t offset, int hold_ms = -1,
             tables::LockMode mode = tables::LockMode::Write)
      : child_([&] {
          int fd = ::open(path.c_str(), O_RDWR);
          locked_.tell(tables::try_lock(fd, offset, 1, mode) ? '1' : '0');
          if (hold_ms < 0) ::pause();
          ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
          return 0;
        }) {
    char ok = 0;
    held_ = child_.started() && locked_.heard(&ok) && ok == '1';
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }

  // Ends the holder; the lock goes with it.
  void release() { child_.kill(); }

 private:
  testkit::ChildWord locked_;
  testkit::ForkedChild child_;
  bool held_ = false;
};

}  // namespace tables::testing
