/*
 * Starts the simulator in a fresh temporary folder, where it keeps its log, control, stats, paper
 * and display files (and the clock file under shared time), and reads the terminal's path from its
 * first line of output. After that the harness talks to it through files and SIGUSR1: a report is
 * asked for by deleting its file, signalling, and waiting until the simulator writes it again.
 * Settling, log reads and rule changes all make that round trip first, so every byte written
 * before them has been handled. Under shared time, SharedLineClock moves the clock in the shared
 * block on only when counters both sides keep show that the simulator is pausing or idle with
 * nothing in flight.
 */
#include "tools/fpsim/fpsim_fixture.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef FPSIM_BUILD_PATH
#define FPSIM_BUILD_PATH ""
#endif

namespace fpsim {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each blank-separated word is read as one base-16 byte: "06 15" gives the bytes 0x06 and 0x15.
std::string from_hex(std::string_view hex) {
  std::string out;
  std::istringstream in{std::string(hex)};
  for (std::string w; in >> w;) out += static_cast<char>(std::strtol(w.c_str(), nullptr, 16));
  return out;
}

// How long the simulator may take to start or to write what a signal asks
// for: generous, since a loaded or sanitized run slows it many times over;
// the waits end as soon as the event comes.
constexpr int kStartBoundMs = 60000;

// Until the file the simulator writes whole (then renames into place) is there.
void wait_for_file(const std::string& path) {
  // The wait returns on the deadline as well; the caller then reads a missing file, which gives an
  // empty report.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  while (access(path.c_str(), R_OK) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

// $KASA_BIN is used only when an executable fpsim is there; otherwise the configured build path,
// which is empty when none was configured.
std::string binary_path() {
  const char* bin = std::getenv("KASA_BIN");
  if (bin != nullptr && *bin != '\0') {
    std::string p = std::string(bin) + "/fpsim";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return FPSIM_BUILD_PATH;
}

long long SharedLineClock::now_ms() { return time_->block().now_ms; }

// Returns the count read, 0 when the shared clock reaches the timeout, and -1 on error or hangup.
// Under shared time, no real time passes while waiting.
long SharedLineClock::read_within(int fd, char* buf, size_t size, int timeout_ms) {
  SharedTimeBlock& b = time_->block();
  // A negative timeout counts as zero; with now 1000 and a timeout of 250, until is 1250.
  const int64_t until = b.now_ms + (timeout_ms < 0 ? 0 : timeout_ms);
  const auto stuck_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    // Bytes already waiting are taken before the clock moves, and they are counted in host_taken,
    // which the idle tests below compare.
    if (poll(&pfd, 1, 0) > 0) {
      if ((pfd.revents & POLLIN) == 0) return -1;
      ssize_t n = ::read(fd, buf, size);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return -1;
      b.host_taken += n;
      return n;
    }
    if (b.now_ms >= until) return 0;
    // The order matters: the simulator counts what it sent before it shows
    // its next pause or that it waits.
    const int64_t wake = b.sim_wake_ms;
    const bool heard_all = b.sim_sent == b.host_taken;
    // The simulator is pausing until `wake` and all it sent has been read. The clock jumps to the
    // earlier of the two times: with wake 1100, it goes to 1100 and the loop reads the answer
    // after the pause; with wake 1400, it goes to 1250 and the read times out.
    if (wake >= 0 && heard_all) {
      time_->advance_to(wake < until ? wake : until);
      if (wake > until) return 0;
    } else if (wake < 0 && heard_all && b.sim_waiting == 1 && b.sim_taken == b.host_sent) {
      time_->advance_to(until);  // nothing more can come by itself
      return 0;
    } else if (std::chrono::steady_clock::now() > stuck_at) {
      time_->advance_to(until);
      return 0;
    }
    // This sleeps for 0.1 ms, or less if bytes arrive on fd.
    const timespec tick{0, 100'000};
    ppoll(&pfd, 1, &tick, nullptr);  // bytes on their way, or the simulator at work
  }
}

// This counts the host's bytes, so that the idle test in read_within can see when the simulator
// has taken them all.
void SharedLineClock::sent(int, size_t count) { time_->block().host_sent += static_cast<int64_t>(count); }

// Drains only what is already there, without waiting. The discarded bytes still go into
// host_taken, so the two sides' counts keep matching.
void SharedLineClock::drop_input(int fd) {
  char buf[4096];
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0 || (pfd.revents & POLLIN) == 0) return;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    time_->block().host_taken += n;
  }
}

// Each failure sets error_ and returns early, leaving ok() false.
Harness::Harness(const std::vector<std::string>& rules, const std::vector<std::string>& options, Time time) {
  std::string tmpl = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/fpsim-XXXXXX");
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    error_ = "mkdtemp failed";
    return;
  }
  dir_ = buf.data();
  std::string exe = binary_path();
  std::vector<std::string> args = {
      exe,       "--log",         dir_ + "/log", "--control",       dir_ + "/control", "--stats", dir_ + "/stats",
      "--paper", dir_ + "/paper", "--display",   dir_ + "/display", "--exit-on-eof"};
  for (const std::string& r : rules) {
    args.push_back("--rule");
    args.push_back(r);
  }
  if (time == Time::Shared) {
    time_ = SharedTime::create(dir_ + "/clock");
    if (!time_) {
      error_ = "cannot make " + dir_ + "/clock";
      return;
    }
    args.push_back("--clock");
    args.push_back(time_->path());
  }
  args.insert(args.end(), options.begin(), options.end());
  // Its first line is the terminal's path; it writes nothing more there.
  session_ = std::make_unique<testkit::Session>(args);
  if (!session_->started()) {
    error_ = "cannot start " + exe;
    return;
  }
  // Under Time::Shared the first line comes before any exchange, so this wait runs on real time;
  // when no line comes, the error carries the child's standard error.
  pty_path_ = session_->next_line(std::chrono::milliseconds(kStartBoundMs));
  if (pty_path_.empty()) error_ = exe + " printed no terminal path: " + session_->err();
}

// SIGTERM ends the simulator, which writes its final files before finish() returns. The names are
// then removed one by one, and rmdir leaves the folder in place if anything else is left in it.
Harness::~Harness() {
  if (session_) {
    session_->signal(SIGTERM);
    session_->finish();
  }
  if (!dir_.empty()) {
    for (const char* f : {"/log", "/control", "/control.tmp", "/stats", "/paper", "/display", "/clock"})
      ::unlink((dir_ + f).c_str());
    ::rmdir(dir_.c_str());
  }
}

std::unique_ptr<serial::LineClock> Harness::line_clock() const {
  if (!time_) return nullptr;
  return std::make_unique<SharedLineClock>(time_);
}

void Harness::attach_port(int port) const { setenv(("KASA_COM" + std::to_string(port)).c_str(), pty_path_.c_str(), 1); }

// Before writing its reports on SIGUSR1, the simulator handles the input already waiting. So once
// the stats file reappears, every byte written earlier has been answered.
void Harness::settle() const { report("stats"); }

void Harness::set_rules(std::string_view text) const {
  // Settling first makes frames already written run under the old rules. Writing a temporary and
  // renaming it means the simulator never reads a half-written control file.
  settle();
  std::string tmp = dir_ + "/control.tmp";
  std::ofstream(tmp, std::ios::binary | std::ios::trunc) << text;
  std::rename(tmp.c_str(), (dir_ + "/control").c_str());
}

std::string Harness::log_text() const {
  settle();
  return read_file(dir_ + "/log");
}

std::vector<std::string> Harness::logged(std::string_view tag) const {
  std::vector<std::string> out;
  std::istringstream in(log_text());
  std::string prefix = std::string(tag) + " ";
  // A line counts only when it starts with the tag and a blank, so tag "RX" does not match a line
  // tagged "RXX".
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(from_hex(line.substr(prefix.size())));
  return out;
}

std::vector<std::string> Harness::received() const { return logged("RX"); }

Harness::Stats Harness::stats() const {
  Stats s;
  std::istringstream in(report("stats"));
  // Reads word by word: a known key takes the next word as its value, other words are skipped, and
  // missing keys stay 0.
  for (std::string key; in >> key;) {
    if (key == "frames") in >> s.frames;
    if (key == "busy_ns") in >> s.busy_ns;
  }
  return s;
}

// Deleting the file first makes the wait see the file written for this signal, not an older one.
// One SIGUSR1 rewrites all three reports.
std::string Harness::report(const char* name) const {
  std::string path = dir_ + "/" + name;
  ::unlink(path.c_str());
  if (!session_->signal(SIGUSR1)) return "";
  wait_for_file(path);
  return read_file(path);
}

std::string Harness::paper() const { return report("paper"); }

std::string Harness::display() const { return report("display"); }

}  // namespace fpsim
