// Running an outside program (the print queue's lp and lpstat, a PDF viewer)
// by argument vector: no shell, so no byte of an argument is interpreted;
// only a program no other user could have put in place
// (platform/base/checked_program.h).
#pragma once

#include <string>
#include <vector>

namespace printing {

struct ProgramRun {
  bool started = false;  // false: the program could not be started (error says why)
  int status = -1;       // exit status; -1 when it did not exit normally
  std::string out;       // standard output
  std::string err;       // standard error
  std::string error;     // why it did not start
  bool ok() const { return started && status == 0; }
};

// Runs argv and waits for it to end. argv[0] is the program's path; it is
// never looked up on PATH. A program refused by the checks is not started
// (`error` says why). REQUIRES: argv not empty.
ProgramRun run_program(const std::vector<std::string>& argv);

}  // namespace printing
