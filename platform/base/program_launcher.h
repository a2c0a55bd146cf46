// Starting outside programs: always by full path with an argument vector,
// never through a shell and never looked up on the search path, so no byte
// of an argument is interpreted; only a program no other user could have
// put in place (checked_program.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace base {

// Runs argv[0] (a full path) with argv and waits until it ends. False with
// the cause in `error` when it could not be started or was refused
// (checked_program.h).
[[nodiscard]] bool run_and_wait(const std::vector<std::string>& argv, std::string& error);

// The program `name` of the program folder, found ignoring case, also
// without a ".EXE" ending ("NORVAK.EXE" answers to "norvak"); empty when
// there is none.
std::string program_in_program_folder(std::string_view name);

// START_EXE_PROGRAMA(program, arg...): starts the program of the program
// folder with the text arguments that follow it (NIL and other non-texts
// are left out; the callers' trailing logical carries nothing here) and
// waits until it ends. A missing program, or one that cannot be started,
// gets an error box naming it; then false.
[[nodiscard]] bool START_EXE_PROGRAMA(const rt::Args& args);

// The same for the program at `path` (a full path), with the text
// arguments of args from first_argument on: a program that cannot be
// started or is refused gets the error box naming it; then false.
[[nodiscard]] bool start_program_at(const std::string& path, const rt::Args& args, size_t first_argument);

}  // namespace base
