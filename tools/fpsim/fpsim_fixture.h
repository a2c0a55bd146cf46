// Runs fpsim for a test or a benchmark: starts the simulator on a fresh
// pseudo-terminal, points a COM port number at it (KASA_COMn), changes its
// rules between exchanges and reads back the frames it received.
//
// The simulator binary is $KASA_BIN/fpsim (set by the test runner), else the
// path the build configured. It ends with the harness (or with the test
// process: it exits when its standard input closes).
//
// A harness made with Time::Shared runs the simulator on time shared with
// the test (shared_time.h); line_clock() is then the serial line's clock to
// put in (serial::set_line_clock), so that the register's waits and the
// simulator's pauses pass on that time: a silent device, a late answer, a
// minute of busy signals cost no real time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/line_clock.h"
#include "testing/run_program.h"
#include "tools/fpsim/shared_time.h"

namespace fpsim {

std::string binary_path();

// The serial line's clock on time shared with a simulator (the note at the
// top of shared_time.h says when it moves on). Should the simulator stop
// answering for good, a wait ends after kStuckMs of real time.
class SharedLineClock final : public serial::LineClock {
 public:
  explicit SharedLineClock(std::shared_ptr<SharedTime> time) : time_(std::move(time)) {}
  long long now_ms() override;
  long read_within(int fd, char* buf, size_t size, int timeout_ms) override;
  void sent(int fd, size_t count) override;
  void drop_input(int fd) override;

  static constexpr int kStuckMs = 20000;

 private:
  std::shared_ptr<SharedTime> time_;
};

class Harness {
 public:
  enum class Time { Real, Shared };

  // Starts fpsim with the given --rule lines and further options
  // ("--model", "DP55"). Check ok() before use.
  explicit Harness(const std::vector<std::string>& rules = {}, const std::vector<std::string>& options = {},
                   Time time = Time::Real);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool ok() const { return session_ && session_->started() && !pty_path_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& pty_path() const { return pty_path_; }

  // Sets KASA_COM<port> to the simulator's terminal.
  void attach_port(int port) const;

  // The line clock on the time shared with the simulator; nullptr when it
  // runs on real time.
  std::unique_ptr<serial::LineClock> line_clock() const;

  // Waits until the simulator has handled every byte written to it so far.
  void settle() const;

  // Replaces the control file (rules, one per line); used from the next frame
  // on (frames already written are handled under the rules before).
  void set_rules(std::string_view text) const;

  // The frames fpsim received so far, as bytes, in order (log lines "RX"),
  // every frame already written included.
  std::vector<std::string> received() const;
  // Log lines of one kind ("RX", "TX", "BAD check", ...), as bytes.
  std::vector<std::string> logged(std::string_view tag) const;
  std::string log_text() const;

  struct Stats {
    long frames = 0;
    long long busy_ns = 0;
  };
  // Asks the simulator for its counters (SIGUSR1) and waits for them.
  Stats stats() const;

  // What the device has printed so far (UTF-8 text, one printed line per
  // line), and its customer display as a framed two-line picture; each asked
  // for like the counters.
  std::string paper() const;
  std::string display() const;

 private:
  // Asks for the reports (SIGUSR1) and reads the one named.
  std::string report(const char* name) const;

  std::unique_ptr<testkit::Session> session_;
  std::shared_ptr<SharedTime> time_;
  std::string dir_;
  std::string pty_path_;
  std::string error_;
};

}  // namespace fpsim
