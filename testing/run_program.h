// Tests and benchmarks: runs an outside program (a reader, a tool of the
// build, the host) from an argument vector, never through a shell. run()
// takes it to its end and collects its exit status and output; a Session
// keeps it running, feeding its input and reading its output step by step,
// on pipes or on a pseudo-terminal of its own (a person at a terminal).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace testkit {

struct RunOptions {
  std::vector<std::string> env = {};  // "NAME=value" entries added to (or replacing) the environment
  std::string working_dir = {};       // empty: the current folder
  std::string input = {};             // the program's standard input (run(): then end of file)
  bool merge_err = false;             // standard error into `out`, in the order written
  bool terminal = false;              // on a pseudo-terminal of its own, its controlling terminal:
                                      // input, output and error all through it, error in `out`
};

struct RunResult {
  int status = -1;  // exit status; -1 when it did not start or did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error (empty with merge_err or terminal)
};

namespace run_detail {

inline std::vector<std::string> environment(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || name_of(x) == name_of(entry);
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

inline std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// The ends this process keeps: where it writes the program's input, reads
// its output and its error (-1: none). On a terminal input and output are
// one descriptor, the terminal's master side.
struct Ends {
  int in = -1, out = -1, err = -1;
};

inline void close_all(std::initializer_list<int> fds) {
  for (int fd : fds)
    if (fd >= 0) ::close(fd);
}

// The pipes of a program on pipes, their far ends given to the spawn.
inline bool pipe_ends(const RunOptions& options, posix_spawn_file_actions_t& fa, Ends& ends, std::vector<int>& far) {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::pipe2(in, O_CLOEXEC) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0 || (!options.merge_err && ::pipe2(err, O_CLOEXEC) != 0)) {
    close_all({in[0], in[1], out[0], out[1]});
    return false;
  }
  posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, options.merge_err ? out[1] : err[1], STDERR_FILENO);
  ends = {in[1], out[0], err[0]};
  far = {in[0], out[1], err[1]};
  return true;
}

// A new pseudo-terminal whose slave the program opens as its first file in
// a session of its own, which makes it the controlling terminal.
inline bool terminal_ends(posix_spawn_file_actions_t& fa, posix_spawnattr_t& attr, Ends& ends) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char slave[128];
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, slave, sizeof slave) != 0) {
    close_all({master});
    return false;
  }
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, slave, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&fa, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, STDIN_FILENO, STDERR_FILENO);
  ends = {master, ::dup(master), -1};
  return true;
}

}  // namespace run_detail

class Session {
 public:
  using Millis = std::chrono::milliseconds;

  // Starts argv (argv[0] a path, or a name looked up on PATH); options.input
  // is its first input.
  Session(const std::vector<std::string>& argv, const RunOptions& options = {})
      : pending_(options.input), terminal_(options.terminal) {
    std::vector<std::string> args = argv, env = run_detail::environment(options.env);
    std::vector<char*> arg_ptrs = run_detail::pointers(args), env_ptrs = run_detail::pointers(env);
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    std::vector<int> far;
    const bool ready = terminal_ ? run_detail::terminal_ends(fa, attr, ends_)
                                 : run_detail::pipe_ends(options, fa, ends_, far);
    if (ready && !options.working_dir.empty()) posix_spawn_file_actions_addchdir_np(&fa, options.working_dir.c_str());
    if (ready && ::posix_spawnp(&pid_, arg_ptrs[0], &fa, &attr, arg_ptrs.data(), env_ptrs.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    for (int fd : far) run_detail::close_all({fd});
    if (pid_ <= 0) close_ends();
    // Written only when poll says it takes more: a program busy writing its
    // output while its input is full must not stop the test.
    if (ends_.in >= 0) ::fcntl(ends_.in, F_SETFL, ::fcntl(ends_.in, F_GETFL) | O_NONBLOCK);
  }
  ~Session() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    close_ends();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return pid_ > 0 || finished_; }
  // The running program's process id (its /proc entry); -1 when it is not running.
  pid_t pid() const { return pid_ > 0 ? pid_ : -1; }

  // Sends the running program a signal; false when it is not running.
  bool signal(int sig) const { return pid_ > 0 && ::kill(pid_, sig) == 0; }

  // Writes bytes to the program's input, reading its output meanwhile;
  // false when it no longer takes input.
  bool send(std::string_view bytes) {
    pending_.append(bytes);
    pump([this] { return pending_.empty(); }, Millis(-1));
    return pending_.empty();
  }

  // The next line of output after the last one taken, without its "\n";
  // empty when none comes within `timeout` (the program ended or is stuck).
  // What the program wrote to its error before the line is in err() then
  // (a wait reads output and error alike, a pipe's worth each time).
  std::string next_line(Millis timeout = Millis(30000)) {
    if (!pump([this] { return out_.find('\n', taken_) != std::string::npos; }, timeout)) return {};
    const size_t nl = out_.find('\n', taken_);
    std::string line = out_.substr(taken_, nl - taken_);
    taken_ = nl + 1;
    return line;
  }

  // Reads until the output holds `text`; false when it does not within
  // `timeout`.
  bool wait_for(std::string_view text, Millis timeout = Millis(30000)) {
    return pump([&] { return out_.find(text) != std::string::npos; }, timeout);
  }

  // Ends the input (on a terminal: waits for the program to end by itself),
  // reads the output to its end and waits for the program: its exit status,
  // -1 when it did not start or did not exit normally.
  int finish() {
    if (pid_ <= 0) return status_;
    pump([this] { return pending_.empty(); }, Millis(-1));
    if (!terminal_) run_detail::close_all({std::exchange(ends_.in, -1)});
    pump([] { return false; }, Millis(-1));
    close_ends();
    int st = 0;
    rusage usage{};
    if (::wait4(pid_, &st, 0, &usage) == pid_) {
      if (WIFEXITED(st)) status_ = WEXITSTATUS(st);
      cpu_seconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    pid_ = -1;
    finished_ = true;
    return status_;
  }

  // Everything the program wrote so far: its output (on a terminal, the
  // screen's bytes, the echo of the input among them) and its error.
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

  // The CPU time the finished program used, its threads' included (user
  // and system, seconds); 0 before finish().
  double cpu_seconds() const { return cpu_seconds_; }

 private:
  void close_ends() {
    run_detail::close_all({ends_.in, ends_.out, ends_.err});
    ends_ = {};
  }

  // Reads output and error and writes pending input until `done` holds;
  // whether it does. Gives up when nothing is left to read or write, or
  // when nothing comes after `timeout` (negative: none; zero: takes what
  // is there already).
  bool pump(const std::function<bool()>& done, Millis timeout) {
    // A program that stops reading early must not stop the test.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool reached = done();
    while (!reached) {
      const bool writing = !pending_.empty() && ends_.in >= 0;
      pollfd fds[3] = {{ends_.out, POLLIN, 0}, {ends_.err, POLLIN, 0}, {writing ? ends_.in : -1, POLLOUT, 0}};
      if (fds[0].fd < 0 && fds[1].fd < 0 && fds[2].fd < 0) break;
      int wait = -1;
      if (timeout.count() >= 0) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        wait = static_cast<int>(std::max<int64_t>(left.count(), 0));
      }
      const int ready = ::poll(fds, 3, wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      if (fds[0].revents != 0) read_into(ends_.out, out_);
      if (fds[1].revents != 0) read_into(ends_.err, err_);
      if (fds[2].revents != 0) write_pending();
      reached = done();
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
    return reached;
  }

  // One read into `sink`; the end closed once nothing more comes (on a
  // terminal, once the program has closed it).
  static void read_into(int& fd, std::string& sink) {
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      sink.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      ::close(fd);
      fd = -1;
    }
  }

  void write_pending() {
    const ssize_t n = ::write(ends_.in, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<size_t>(n));
    } else if (errno != EINTR && errno != EAGAIN) {
      ::close(ends_.in);
      ends_.in = -1;
      pending_.clear();
    }
  }

  pid_t pid_ = -1;
  run_detail::Ends ends_;
  std::string pending_;
  bool terminal_;
  std::string out_, err_;
  size_t taken_ = 0;
  int status_ = -1;
  double cpu_seconds_ = 0;
  bool finished_ = false;
};

// Runs argv to its end, options.input on its standard input.
inline RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {}) {
  Session session(argv, options);
  const int status = session.finish();
  return {status, session.out(), session.err()};
}

}  // namespace testkit
