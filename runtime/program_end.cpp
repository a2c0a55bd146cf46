/*
 * Every program end goes through one replaceable hook held in a function-local static. The default
 * hook runs the registered clean-ups newest first, flushes every C output stream and exits with
 * kProgramEndStatus. The throwing hook turns an end into a ProgramEnd exception instead.
 */
#include "runtime/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace rt {

namespace {

// This static is built on its first call, so a clean-up can be registered before anything else
// here has run.
std::vector<std::function<void()>>& cleanups() {
  static std::vector<std::function<void()>> list;
  return list;
}

void default_hook() {
  run_program_end_cleanups();
  std::fflush(nullptr);
  std::exit(kProgramEndStatus);
}

std::function<void()>& hook() {
  static std::function<void()> h = default_hook;
  return h;
}

}  // namespace

void end_program() {
  hook()();
  // A hook that returns would let the caller run on; stop here instead.
  std::abort();
}

void set_program_end_hook(std::function<void()> h) { hook() = std::move(h); }

void reset_program_end_hook() { hook() = default_hook; }

void use_throwing_program_end() {
  hook() = [] { throw ProgramEnd(); };
}

void add_program_end_cleanup(std::function<void()> cleanup) { cleanups().push_back(std::move(cleanup)); }

void run_program_end_cleanups() {
  auto& list = cleanups();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

}  // namespace rt
