// Starting a program the register runs (a PDF viewer, lp and lpstat, the
// text viewer, the accounting program). It runs with the rights of
// whoever previews or prints, so it must be a program only that user or an
// administrator could have put there: in a folder several users share, any
// of them could otherwise make every other one run a program of theirs.
//
// A program is started only when
//   - the file at its name is a regular file, not a link (the name is
//     opened without following one),
//   - the file and its folder are owned by the running user or by root
//     (rt::running_user), and
//   - neither has a group or other write bit; a folder with the sticky bit
//     may have them (others cannot replace what is in it).
// The file checked is the file started: it is opened once, checked through
// that open (fstat) and executed through the same descriptor (fexecve), so
// nothing put at its name after the check runs. A script ("#!") started so
// is handed to its interpreter as /dev/fd/N (the descriptor is kept open
// across the exec for it), which needs /proc mounted: without /dev/fd the
// script is refused, said so. Such a script sees /dev/fd/N as its own name
// ($0), not its path. Argument vectors only: no shell, no search path.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace base {

// A program started, or why it was not: `error` says why in the system's
// words, not naming the program itself ("a link, not a regular file",
// "others may write it", or the folder and what is wrong with it), so a
// caller's box names the program on a line of its own.
struct StartedProgram {
  pid_t pid = -1;
  std::string error;
  bool started() const { return pid > 0; }
};

// Checks argv[0] (see above) and starts it with argv, standard output and
// error going to out_fd and err_fd (-1: this process's own). Does not wait.
// REQUIRES: argv not empty.
StartedProgram start_checked(const std::vector<std::string>& argv, int out_fd = -1, int err_fd = -1);

// Waits for a started program to end: its exit status, -1 when it did not
// exit normally.
int wait_for(pid_t pid);

// Test seam: `hook` is told the program's path once it has passed its
// checks, before it is started; a test puts another file at that name, as
// another user could once the check is done. Null: none.
void set_checked_program_hook(std::function<void(const std::string& path)> hook);

}  // namespace base
