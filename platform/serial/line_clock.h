// The clock a serial read waits by, with the descriptor calls it waits with.
//
// The system's clock by default: a monotonic clock, poll() and read(). A test
// puts in one whose time passes only as its device says (a scripted line, or
// fpsim sharing its time with the test), so that a wait of seconds (a busy
// device, the 60 s bound) costs no time and comes out the same on a loaded
// machine. Everything the port layer waits for goes through here: the wait
// for bytes, the moment a frame went out, the bytes dropped by a flush.
#pragma once

#include <cstddef>
#include <memory>

namespace serial {

class LineClock {
 public:
  virtual ~LineClock() = default;
  // Milliseconds on a clock that never goes back.
  virtual long long now_ms() = 0;
  // Waits up to timeout_ms for bytes on fd and takes what is there (at most
  // `size`). Returns the count; 0 when none came within the time (or the wait
  // was cut short: the caller looks at the clock again); -1 when the line
  // failed (hang-up, an I/O error).
  virtual long read_within(int fd, char* buf, size_t size, int timeout_ms) = 0;
  // `count` bytes of a send went out on fd.
  virtual void sent(int fd, size_t count) = 0;
  // Drops the bytes that came in on fd and were not read.
  virtual void drop_input(int fd) = 0;
};

// The clock in use.
LineClock& line_clock();

// For tests: the clock every port waits by from now on; nullptr puts the
// system's back. Returns the one it replaces (nullptr for the system's).
std::unique_ptr<LineClock> set_line_clock(std::unique_ptr<LineClock> clock);

}  // namespace serial
