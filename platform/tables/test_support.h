// Tests only: a fresh data folder per test, running outside programs (the
// independent readers) and finding the files of the source tree.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace tables::testing {

// A fresh folder under the test temp folder, the current (data) folder while
// it lives, removed afterwards.
class TestFolder {
 public:
  TestFolder() {
    std::string pattern = ::testing::TempDir() + "tables_XXXXXX";
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    EXPECT_FALSE(path_.empty());
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TestFolder() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Names of the regular files in the folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path_))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of the source tree (KASA_SOURCE is set for every test).
inline std::string source_file(const std::string& rel) {
  const char* src = std::getenv("KASA_SOURCE");
  return std::string(src ? src : ".") + "/" + rel;
}

struct RunResult {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv without a shell and collects its output.
inline RunResult run(const std::vector<std::string>& argv) {
  RunResult r;
  std::string err_path = ::testing::TempDir() + "tables_err_XXXXXX";
  int err_fd = ::mkstemp(err_path.data());
  int out_pipe[2];
  if (err_fd < 0 || ::pipe(out_pipe) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
  posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(out_pipe[1]);
  if (rc == 0) {
    char buf[65536];
    ssize_t n;
    while ((n = ::read(out_pipe[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    int st = 0;
    ::waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  ::close(out_pipe[0]);
  ::close(err_fd);
  r.err = slurp(err_path);
  ::unlink(err_path.c_str());
  return r;
}

// Whether Debian's python3 has dbfread and perl has XBase (the readers that
// CI installs); a test that needs them skips with this message otherwise.
inline const char* missing_readers() {
  static const char* missing = [] {
    if (run({"/usr/bin/python3", "-c", "import dbfread"}).status != 0)
      return "python3-dbfread is not installed (apt-get install python3-dbfread)";
    if (run({"/usr/bin/perl", "-MXBase", "-e", "1"}).status != 0)
      return "Perl XBase is not installed (apt-get install libdbd-xbase-perl)";
    return static_cast<const char*>(nullptr);
  }();
  return missing;
}

}  // namespace tables::testing
