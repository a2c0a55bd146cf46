// Checks of the engine's own invariants, made in the sanitized build
// (KASA_CHECK_INVARIANTS): a broken one stops the program where it broke,
// naming what broke, instead of surfacing far away as a wrong record or a
// lock never let go. Elsewhere the checks cost nothing.
#pragma once

#ifdef KASA_CHECK_INVARIANTS
#include <cstdio>
#include <cstdlib>

namespace tables {

[[noreturn]] inline void invariant_broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace tables

#define TABLES_INVARIANT(cond, what) ((cond) ? void() : ::tables::invariant_broken(what, __FILE__, __LINE__))
#else
#define TABLES_INVARIANT(cond, what) ((void)0)
#endif
