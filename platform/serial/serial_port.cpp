#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/serial/line_clock.h"
#include "platform/serial/line_termios.h"
#include "runtime/program_end.h"

namespace serial {
namespace {

using Clock = std::chrono::steady_clock;

struct Port {
  int fd = -1;
  std::string path;
  int timeout_ms = 0;
  long baud = 19200;
  std::string sent;  // the bytes of the last send, for the caller's test of an answer
  long long sent_ms = -1;  // when the last send began (line clock); -1 before the first
};

std::map<int, Port>& ports() {
  static std::map<int, Port> table;
  return table;
}

Port* find_port(int port) {
  auto it = ports().find(port);
  return it == ports().end() ? nullptr : &it->second;
}

void register_cleanup_once() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  rt::add_program_end_cleanup([] { close_all(); });
}

long long ms_since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

std::string device_path(int port) {
  if (port < 1) return "";
  std::string var = "KASA_COM" + std::to_string(port);
  const char* env = std::getenv(var.c_str());
  if (env != nullptr && *env != '\0') return env;
  return "/dev/ttyS" + std::to_string(port - 1);
}

std::string open_failure_text(const std::string& path, int error) {
  std::string text = path + ": " + std::strerror(error);
  if (error == EACCES) text += " (the user must be in the dialout group)";
  return text;
}

Status open(int port) {
  if (port < 1) return Status::invalid("COM" + std::to_string(port) + ": no such port number");
  (void)close(port);  // a port not open yet is the usual case
  std::string path = device_path(port);
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return error == ENOENT ? Status::not_found(open_failure_text(path, error))
                           : Status::io_error(open_failure_text(path, error));
  }
  // Another program (or a second register) must not share the line.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Status busy = Status::io_error(path + ": in use by another process");
    ::close(fd);
    return busy;
  }
  ioctl(fd, TIOCEXCL);
  register_cleanup_once();
  Port& p = ports()[port];
  p.fd = fd;
  p.path = path;
  return Status();
}

Status init(int port, const LineSettings& line) {
  Port* p = find_port(port);
  if (p == nullptr) return Status::invalid("COM" + std::to_string(port) + ": port is not open");
  Status s = detail::apply_line_settings(p->fd, line);
  if (!s.ok()) {
    std::string msg = p->path + ": " + s.message();
    return s.kind() == Status::Kind::InvalidArgument ? Status::invalid(msg) : Status::io_error(msg);
  }
  p->baud = line.baud;
  tcflush(p->fd, TCOFLUSH);
  line_clock().drop_input(p->fd);
  return Status();
}

void set_read_timeout(int port, int timeout_ms) {
  if (Port* p = find_port(port)) p->timeout_ms = timeout_ms < 0 ? 0 : timeout_ms;
}

int read_timeout(int port) {
  Port* p = find_port(port);
  return p == nullptr ? 0 : p->timeout_ms;
}

void flush_receive(int port) {
  if (Port* p = find_port(port)) line_clock().drop_input(p->fd);
}

void flush_send(int port) {
  if (Port* p = find_port(port)) tcflush(p->fd, TCOFLUSH);
}

size_t send(int port, std::string_view bytes) {
  Port* p = find_port(port);
  if (p == nullptr) return bytes.size();
  p->sent.assign(bytes);
  // The wait for an answer runs from the moment the frame began to go out.
  p->sent_ms = line_clock().now_ms();
  // Ten bits per byte on the wire, plus a second for a slow line to start.
  long long limit_ms = 1000 + static_cast<long long>(bytes.size()) * 10000 / (p->baud > 0 ? p->baud : 1);
  Clock::time_point start = Clock::now();
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(p->fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    long long left = limit_ms - ms_since(start);
    if (left <= 0) break;
    pollfd pfd{p->fd, POLLOUT, 0};
    if (poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
  }
  line_clock().sent(p->fd, done);
  return bytes.size() - done;
}

std::string read(int port, const FrameTest& is_answer) {
  Port* p = find_port(port);
  if (p == nullptr) return "";
  return read_fd(p->fd, raw_rules(p->timeout_ms), &is_answer).bytes;
}

std::string read(int port) {
  Port* p = find_port(port);
  if (p == nullptr) return "";
  return read_fd(p->fd, raw_rules(p->timeout_ms)).bytes;
}

ReadResult read_answer(int port, const FrameTest& is_answer, const std::function<void()>& on_long_wait) {
  Port* p = find_port(port);
  if (p == nullptr) return {.bytes = "", .end = ReadEnd::NotOpen};
  ReadRules rules = answer_rules(p->timeout_ms, p->sent_ms);
  rules.on_long_wait = on_long_wait;
  return read_fd(p->fd, rules, &is_answer);
}

std::string last_sent(int port) {
  Port* p = find_port(port);
  return p == nullptr ? "" : p->sent;
}

// The position of the 0x03 that ends the first complete answer frame whose
// end lies at or after from; npos when there is none.
size_t answer_frame_end(std::string_view bytes, size_t from) {
  for (size_t i = from < 5 ? 5 : from; i < bytes.size(); ++i) {
    if (bytes[i] != '\x03' || bytes[i - 5] != '\x05') continue;
    bool digits = true;
    for (size_t k = i - 4; k < i; ++k) {
      unsigned char c = static_cast<unsigned char>(bytes[k]);
      if (c < 0x30 || c > 0x3F) digits = false;
    }
    if (digits) return i;
  }
  return std::string_view::npos;
}

bool ends_answer_frame(std::string_view bytes, size_t from) {
  return answer_frame_end(bytes, from) != std::string_view::npos;
}

namespace {

// The frames of a read's bytes as they come, each looked at once.
class FrameScan {
 public:
  explicit FrameScan(const FrameTest* is_answer) : is_answer_(is_answer) {}

  // True when the bytes so far end the read; then `answer` is what it returns.
  // With a test: the first complete frame it takes, from its 0x01 to its
  // 0x03 and nothing else; frames it refuses and bytes outside a frame (SYN,
  // the tail of a frame whose head an earlier read took) are passed over.
  // Without one: everything, once any frame is complete.
  bool done(const std::string& got, std::string& answer) {
    for (size_t end; (end = answer_frame_end(got, from_)) != std::string::npos;) {
      if (is_answer_ == nullptr) {
        answer = got;
        return true;
      }
      size_t start = got.rfind(kFrameStart, end);
      bool whole = start != std::string::npos && start >= from_ && start + 2 < end;
      from_ = end + 1;
      if (!whole) continue;
      std::string_view frame(got.data() + start, end + 1 - start);
      if ((*is_answer_)(frame)) {
        answer.assign(frame);
        return true;
      }
    }
    return false;
  }

  // True when no answer is under way: nothing has come since the last frame
  // end, or the last byte is a SYN (the device is still busy).
  bool awaits_answer(const std::string& got) const {
    return from_ >= got.size() || got.back() == kSyn;
  }

 private:
  const FrameTest* is_answer_;
  size_t from_ = 0;  // bytes before this are judged
};

}  // namespace

ReadRules raw_rules(int timeout_ms) {
  ReadRules rules;
  rules.first_byte_ms = rules.quiet_ms = timeout_ms < 0 ? 0 : timeout_ms;
  return rules;
}

ReadRules answer_rules(int timeout_ms, long long sent_ms) {
  ReadRules rules;
  rules.quiet_ms = timeout_ms < 0 ? 0 : timeout_ms;
  rules.first_byte_ms = rules.quiet_ms > kFirstByteMs ? rules.quiet_ms : kFirstByteMs;
  rules.cap_ms = kBusyCapMs;
  rules.restart = true;
  rules.begin_ms = sent_ms;
  return rules;
}

ReadResult read_fd(int fd, const ReadRules& rules, const FrameTest* is_answer) {
  LineClock& clock = line_clock();
  const long long start = rules.begin_ms >= 0 ? rules.begin_ms : clock.now_ms();
  const long long cap_at = start + rules.cap_ms;
  const bool notices = static_cast<bool>(rules.on_long_wait);
  const long long notice_at = start + rules.long_wait_ms;
  long long deadline = start + rules.first_byte_ms;
  bool noticed = false;
  std::string got;
  FrameScan scan(is_answer);
  ReadEnd end = ReadEnd::Quiet;
  char buf[4096];
  for (;;) {
    long long now = clock.now_ms();
    if (notices && !noticed && now >= notice_at && now < cap_at) {
      noticed = true;
      rules.on_long_wait();
    }
    if (now >= cap_at) {
      end = ReadEnd::StillBusy;
      break;
    }
    if (now >= deadline) break;  // quiet for the wait
    long long until = deadline < cap_at ? deadline : cap_at;
    if (notices && !noticed && notice_at < until) until = notice_at;
    long n = clock.read_within(fd, buf, sizeof buf, static_cast<int>(until - now));
    if (n < 0) {
      end = ReadEnd::LineFailed;
      break;
    }
    if (n == 0) continue;
    got.append(buf, static_cast<size_t>(n));
    std::string answer;
    if (scan.done(got, answer)) return {.bytes = std::move(answer), .end = ReadEnd::Answer};
    now = clock.now_ms();
    deadline = now + (rules.restart && scan.awaits_answer(got) ? rules.first_byte_ms : rules.quiet_ms);
  }
  // No frame taken: with a test that is no answer at all.
  return {.bytes = is_answer == nullptr ? got : std::string(), .end = end};
}

bool close(int port) {
  auto it = ports().find(port);
  if (it == ports().end()) return false;
  int fd = it->second.fd;
  ports().erase(it);
  // The line is given back as it was taken: a terminal that another holder
  // keeps open (a pseudo-terminal's simulator, a shared adapter) stays
  // exclusive after the close otherwise, and refuses this user's next open.
  ioctl(fd, TIOCNXCL);
  return ::close(fd) == 0;
}

void close_all() {
  // Ending: a descriptor the system fails to close is gone from the table all the same.
  while (!ports().empty()) (void)close(ports().begin()->first);
}

bool is_open(int port) { return find_port(port) != nullptr; }

}  // namespace serial
