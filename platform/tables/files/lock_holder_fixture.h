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
          locked_.tell(got_lock(fd, offset, mode) ? '1' : '0');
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
  // Takes the lock as a second register would: it waits while another
  // process has it. A wait the test process gave up at its limit may still
  // be granted the lock for a moment after its holder let it go (and then
  // let it go at once), which a loaded machine stretches. The bound is one
  // only a lock that is never let go reaches.
  static bool got_lock(int fd, int64_t offset, tables::LockMode mode) {
    for (int tries = 0; tries < 60000; ++tries) {
      if (tables::try_lock(fd, offset, 1, mode)) return true;
      ::usleep(1000);
    }
    return false;
  }

  testkit::ChildWord locked_;
  testkit::ForkedChild child_;
  bool held_ = false;
};

}  // namespace tables::testing
