#include "platform/base/checked_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/folders.h"

extern char** environ;

namespace base {
namespace {

// Closes a descriptor when it goes.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

std::function<void(const std::string&)>& checked_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

bool written_by_others(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Why the folder may not hold a program this user runs; empty when it may.
std::string folder_fault(int dir, const std::string& folder) {
  struct stat st {};
  if (::fstat(dir, &st) != 0) return folder + ": " + std::strerror(errno);
  if (!rt::trusted_owner(st.st_uid)) return folder + ": a folder of another user";
  if (written_by_others(st) && (st.st_mode & S_ISVTX) == 0) return folder + ": a folder others may write";
  return "";
}

// Why the file may not be started; empty when it may.
std::string file_fault(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "a special file, not a regular file";
  if (!rt::trusted_owner(st.st_uid)) return "a program of another user";
  if (written_by_others(st)) return "a program others may write";
  return "";
}

// The program file, opened for its checks and its start without following
// a link at its name; `script` tells a file that begins with "#!". A file
// this user may run but not read is opened for its path alone (it cannot
// be a script: its interpreter could not read it either).
int open_program(int dir, const std::string& name, bool& script, std::string& error) {
  script = false;
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ELOOP ? "a link, not a regular file" : std::strerror(errno);
    return -1;
  }
  char start[2] = {};
  script = ::pread(fd, start, sizeof start, 0) == 2 && start[0] == '#' && start[1] == '!';
  return fd;
}

// In the child: standard output and error, then the program by its
// descriptor. Nothing here may allocate. On failure the cause goes back
// through `report`.
[[noreturn]] void exec_child(int program, bool script, char* const argv[], int out_fd, int err_fd, int report) {
  if ((out_fd >= 0 && ::dup2(out_fd, 1) < 0) || (err_fd >= 0 && ::dup2(err_fd, 2) < 0) ||
      (script && ::fcntl(program, F_SETFD, 0) < 0)) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
  }
  ::fexecve(program, argv, environ);
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

StartedProgram start_checked(const std::vector<std::string>& argv, int out_fd, int err_fd) {
  StartedProgram out;
  const std::string& path = argv.at(0);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

  const Descriptor dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) {
    out.error = folder + ": " + std::strerror(errno);
    return out;
  }
  if (out.error = folder_fault(dir.fd, folder); !out.error.empty()) return out;
  bool script = false;
  const Descriptor program(open_program(dir.fd, name, script, out.error));
  if (program.fd < 0) return out;
  if (out.error = file_fault(program.fd); !out.error.empty()) return out;
  // Its interpreter reads a script started by descriptor as /dev/fd/N.
  if (script && ::access(("/dev/fd/" + std::to_string(program.fd)).c_str(), R_OK) != 0) {
    out.error = "a script, and /dev/fd is not there to start it by";
    return out;
  }

  if (checked_hook()) checked_hook()(path);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    out.error = std::strerror(errno);
    return out;
  }
  const pid_t pid = ::fork();
  if (pid == 0) exec_child(program.fd, script, args.data(), out_fd, err_fd, report[1]);
  const int fork_error = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    out.error = std::strerror(fork_error);
    return out;
  }
  // The report's end closes with the exec: nothing read means it ran.
  int error = 0;
  ssize_t n;
  while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    (void)wait_for(pid);
    out.error = std::strerror(error);
    return out;
  }
  out.pid = pid;
  return out;
}

void set_checked_program_hook(std::function<void(const std::string& path)> hook) { checked_hook() = std::move(hook); }

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace base
