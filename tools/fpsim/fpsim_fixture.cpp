#include "tools/fpsim/fpsim_fixture.h"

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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  while (access(path.c_str(), R_OK) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  // Its first line is the terminal's path; it writes nothing more there.
  session_ = std::make_unique<testkit::Session>(args);
  if (!session_->started()) {
    error_ = "cannot start " + exe;
    return;
  }
  pty_path_ = session_->next_line(std::chrono::milliseconds(kStartBoundMs));
  if (pty_path_.empty()) error_ = exe + " printed no terminal path: " + session_->err();
}

Harness::~Harness() {
  if (session_) {
    session_->signal(SIGTERM);
    session_->finish();
  }
  if (!dir_.empty()) {
    for (const char* f : {"/log", "/control", "/control.tmp", "/stats", "/paper", "/display"})
      ::unlink((dir_ + f).c_str());
    ::rmdir(dir_.c_str());
  }
}

void Harness::attach_port(int port) const { setenv(("KASA_COM" + std::to_string(port)).c_str(), pty_path_.c_str(), 1); }

void Harness::settle() const { report("stats"); }

void Harness::set_rules(std::string_view text) const {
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
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(from_hex(line.substr(prefix.size())));
  return out;
}

std::vector<std::string> Harness::received() const { return logged("RX"); }

Harness::Stats Harness::stats() const {
  Stats s;
  std::istringstream in(report("stats"));
  for (std::string key; in >> key;) {
    if (key == "frames") in >> s.frames;
    if (key == "busy_ns") in >> s.busy_ns;
  }
  return s;
}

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
