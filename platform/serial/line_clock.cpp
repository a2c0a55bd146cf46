/*
 * Supplies the clock and descriptor calls every port read waits by. line_clock() returns the clock
 * installed by set_line_clock() when there is one, else a static system clock built on
 * steady_clock, poll() and read(). set_line_clock() takes ownership of the new clock and hands
 * back the one it replaces.
 */
#include "platform/serial/line_clock.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace serial {
namespace {

class SystemClock final : public LineClock {
 public:
  long long now_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  long read_within(int fd, char* buf, size_t size, int timeout_ms) override {
    pollfd pfd{fd, POLLIN, 0};
    // A negative time-out becomes 0 so poll() returns at once instead of waiting with no bound; an
    // interrupted poll reports 0 so the caller looks at the clock again.
    int r = poll(&pfd, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    if ((pfd.revents & POLLIN) == 0) return -1;  // hang-up or error, nothing to read
    ssize_t n = ::read(fd, buf, size);
    // No data on the non-blocking descriptor or an interrupted read counts as nothing yet; a read
    // of 0 bytes (end of file) counts as a failed line.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return n <= 0 ? -1 : static_cast<long>(n);
  }

  void sent(int, size_t) override {}

  void drop_input(int fd) override { tcflush(fd, TCIFLUSH); }
};

std::unique_ptr<LineClock>& installed() {
  static std::unique_ptr<LineClock> clock;
  return clock;
}

}  // namespace

LineClock& line_clock() {
  static SystemClock system;
  LineClock* test = installed().get();
  return test != nullptr ? *test : system;
}

std::unique_ptr<LineClock> set_line_clock(std::unique_ptr<LineClock> clock) {
  std::unique_ptr<LineClock> old = std::move(installed());
  installed() = std::move(clock);
  return old;
}

}  // namespace serial
