#include "platform/printing/lpt_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace printing {

namespace {

using Clock = std::chrono::steady_clock;

std::string cause(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// Opens for writing without blocking. A FIFO without a reader refuses such an
// open (ENXIO): it is tried again until the time-out, so a spooler that is
// just starting still gets the job.
int open_for_writing(const std::string& path, int timeout_ms, Status& status) {
  auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) return fd;
    int err = errno;
    if (err == ENOENT || err == ENOTDIR) {
      status = Status::not_found(cause(path, err));
      return -1;
    }
    if (err != ENXIO && err != EINTR) {
      status = Status::io_error(cause(path, err));
      return -1;
    }
    if (Clock::now() >= until) {
      status = Status::io_error(path + ": no reader on the printer line");
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A reader that goes away makes a write raise SIGPIPE, which would end the
// whole register: it is held back while the job is written and a pending one
// is taken away afterwards, so the write just fails with EPIPE.
class HoldBackSigpipe {
 public:
  HoldBackSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~HoldBackSigpipe() {
    if (!was_pending_) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec zero{0, 0};
      while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  HoldBackSigpipe(const HoldBackSigpipe&) = delete;
  HoldBackSigpipe& operator=(const HoldBackSigpipe&) = delete;

 private:
  sigset_t old_;
  bool was_pending_ = false;
};

}  // namespace

std::string lpt1_path() {
  const char* env = std::getenv("KASA_LPT1");
  return env != nullptr && *env != '\0' ? std::string(env) : "/dev/lp0";
}

Status write_device(const std::string& path, std::string_view bytes, int open_timeout_ms, int stall_timeout_ms) {
  Status status;
  HoldBackSigpipe hold;
  int fd = open_for_writing(path, open_timeout_ms, status);
  if (fd < 0) return status;
  size_t done = 0;
  auto last_progress = Clock::now();
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      last_progress = Clock::now();
      continue;
    }
    int err = n < 0 ? errno : EAGAIN;
    if (err != EAGAIN && err != EINTR) {
      status = Status::io_error(cause(path, err) + " after " + std::to_string(done) + " bytes");
      break;
    }
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_progress).count();
    if (waited >= stall_timeout_ms) {
      status = Status::io_error(path + ": the printer takes no data (" + std::to_string(done) + " of " +
                                std::to_string(bytes.size()) + " bytes sent)");
      break;
    }
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(100, stall_timeout_ms - waited)));
  }
  if (::close(fd) != 0 && status.ok()) status = Status::io_error(cause(path, errno));
  return status;
}

Status write_lpt1(std::string_view bytes) { return write_device(lpt1_path(), bytes); }

}  // namespace printing
