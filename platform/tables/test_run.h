// Tests only: runs an outside program (an independent reader) without a shell
// and collects its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace tables::testing {

struct RunResult {
  int status = -1;  // exit status; -1 when it did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv (argv[0] a path, or a name looked up on PATH) and collects its output.
inline RunResult run(const std::vector<std::string>& argv) {
  RunResult r;
  std::string err_path = (std::filesystem::temp_directory_path() / "tables_err_XXXXXX").string();
  int err_fd = ::mkstemp(err_path.data());
  int out_pipe[2];
  if (err_fd < 0) return r;
  if (::pipe(out_pipe) != 0) {
    ::close(err_fd);
    ::unlink(err_path.c_str());
    return r;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_fd, 2);
  posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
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
  std::ifstream in(err_path, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  ::unlink(err_path.c_str());
  return r;
}

}  // namespace tables::testing
