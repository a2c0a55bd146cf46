/*
 * Runs the simulator on real time by spawning it directly, with one pipe on its standard input and
 * one on its standard output. The harness holds the input pipe's write end for its whole life, so
 * with --exit-on-eof the simulator also ends when the harness or the test process goes. The
 * terminal's path is the first line read from the output pipe. Reports are asked for with SIGUSR1
 * and waited for up to about a second. The log and the rules are read or written at once, without
 * first waiting for the simulator to catch up.
 */
#include "tools/fpsim/fpsim_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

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

std::string from_hex(std::string_view hex) {
  std::string out;
  std::istringstream in{std::string(hex)};
  for (std::string w; in >> w;) out += static_cast<char>(std::strtol(w.c_str(), nullptr, 16));
  return out;
}

// Reads one line from fd within the time limit.
std::string read_line(int fd, int limit_ms) {
  std::string line;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // Polls in 100 ms slices so the deadline is checked between them.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

}  // namespace

std::string binary_path() {
  const char* bin = std::getenv("KASA_BIN");
  if (bin != nullptr && *bin != '\0') {
    std::string p = std::string(bin) + "/fpsim";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return FPSIM_BUILD_PATH;
}

Harness::Harness(const std::vector<std::string>& rules, const std::vector<std::string>& options) {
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
  args.insert(args.end(), options.begin(), options.end());
  // argv points into the strings in args, which must stay unchanged until posix_spawn has run.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // O_CLOEXEC keeps the parent's pipe ends out of the child. The child's standard input and
  // output, made by dup2, do not carry the flag.
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], STDOUT_FILENO);
  int rc = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  // The write end stays open with nothing written to it; the simulator sees end of file only when
  // the destructor closes it.
  stdin_fd_ = in_pipe[1];
  // With pid_ set to -1, the destructor neither signals nor waits; it still closes stdin_fd_.
  if (rc != 0) {
    error_ = "cannot start " + exe + ": " + std::strerror(rc);
    pid_ = -1;
    ::close(out_pipe[0]);
    return;
  }
  pty_path_ = read_line(out_pipe[0], 5000);
  ::close(out_pipe[0]);
  if (pty_path_.empty()) error_ = exe + " printed no terminal path";
}

// Closing standard input and sending SIGTERM each end the simulator; waitpid then blocks until it
// has exited.
Harness::~Harness() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!dir_.empty()) {
    for (const char* f : {"/log", "/control", "/control.tmp", "/stats", "/stats.tmp", "/paper", "/paper.tmp",
                          "/display", "/display.tmp"})
      ::unlink((dir_ + f).c_str());
    ::rmdir(dir_.c_str());
  }
}

void Harness::attach_port(int port) const { setenv(("KASA_COM" + std::to_string(port)).c_str(), pty_path_.c_str(), 1); }

// No settling happens here, so a frame already written but not yet read may be handled under the
// new rules.
void Harness::set_rules(std::string_view text) const {
  std::string tmp = dir_ + "/control.tmp";
  std::ofstream(tmp, std::ios::binary | std::ios::trunc) << text;
  std::rename(tmp.c_str(), (dir_ + "/control").c_str());
}

// Read straight away, the log may lack frames the simulator has not yet reached.
std::string Harness::log_text() const { return read_file(dir_ + "/log"); }

std::vector<std::string> Harness::logged(std::string_view tag) const {
  std::vector<std::string> out;
  std::istringstream in(log_text());
  std::string prefix = std::string(tag) + " ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(from_hex(line.substr(prefix.size())));
  return out;
}

std::vector<std::string> Harness::received() const { return logged("RX"); }

// The wait allows 200 tries of 5 ms, about one second. If the file has not appeared by then, the
// text is empty and both counters stay 0.
Harness::Stats Harness::stats() const {
  Stats s;
  std::string path = dir_ + "/stats";
  ::unlink(path.c_str());
  kill(pid_, SIGUSR1);
  for (int i = 0; i < 200 && access(path.c_str(), R_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::istringstream in(read_file(path));
  for (std::string key; in >> key;) {
    if (key == "frames") in >> s.frames;
    if (key == "busy_ns") in >> s.busy_ns;
  }
  return s;
}

// The file is deleted before signalling so that only a freshly written copy ends the wait.
std::string Harness::report(const char* name) const {
  std::string path = dir_ + "/" + name;
  ::unlink(path.c_str());
  kill(pid_, SIGUSR1);
  for (int i = 0; i < 200 && access(path.c_str(), R_OK) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return read_file(path);
}

std::string Harness::paper() const { return report("paper"); }

std::string Harness::display() const { return report("display"); }

}  // namespace fpsim
