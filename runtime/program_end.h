// Ending the program from inside a library. Every end point calls end_program();
// the hook decides what that means: by default it runs the registered clean-ups
// (tables, ports) and exits with status 3; a test installs a hook that throws
// ProgramEnd, so an end point is observable.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace rt {

constexpr int kProgramEndStatus = 3;

// Thrown by the test hook.
struct ProgramEnd : std::runtime_error {
  ProgramEnd() : std::runtime_error("program end") {}
};

[[noreturn]] void end_program();

// The hook must not return.
void set_program_end_hook(std::function<void()> hook);
// Restores the default hook.
void reset_program_end_hook();
// The hook that throws ProgramEnd (for tests).
void use_throwing_program_end();

// Clean-ups run by the default hook, last registered first. Platform layers
// register theirs once (close all tables, close all ports).
void add_program_end_cleanup(std::function<void()> cleanup);
void run_program_end_cleanups();

}  // namespace rt
