/*
 * Runs a program with its standard output and error caught through two close-on-exec pipes, then
 * waits for it to end. The child gets the write ends, and the parent closes its own copies so that
 * drain sees end of file once the child's side closes. Both pipes are read empty before wait_for,
 * so the child never blocks on a full pipe while the parent waits.
 */
#include "platform/printing/outside_program.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/checked_program.h"

namespace printing {
namespace {

// Reads both pipes to their ends, so neither can fill up and stall the child.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_fds = 2;
  char buf[8192];
  while (open_fds > 0) {
    // Any poll failure other than EINTR ends the draining, keeping what was read so far.
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // A negative fd makes poll ignore this entry from now on.
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv) {
  ProgramRun r;
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    return r;
  }
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    r.error = std::strerror(errno);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return r;
  }
  const base::StartedProgram program = base::start_checked(argv, out_pipe[1], err_pipe[1]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (!program.started()) {
    r.error = program.error;
  } else {
    r.started = true;
    drain(out_pipe[0], err_pipe[0], r.out, r.err);
    r.status = base::wait_for(program.pid);
  }
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  return r;
}

}  // namespace printing
