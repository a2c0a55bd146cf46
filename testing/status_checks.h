// Checking statuses in tests and benchmarks, with the status's message in
// the failure: EXPECT_OK / ASSERT_OK in a test body, must() in a benchmark or
// a helper outside one (a step that failed ends the run: a benchmark of a
// failed step measures nothing).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "runtime/status.h"

#define EXPECT_OK(expr)                                                              \
  do {                                                                               \
    const ::rt::Status status_checked_ = (expr);                                     \
    EXPECT_TRUE(status_checked_.ok()) << #expr << ": " << status_checked_.message(); \
  } while (0)

#define ASSERT_OK(expr)                                                              \
  do {                                                                               \
    const ::rt::Status status_checked_ = (expr);                                     \
    ASSERT_TRUE(status_checked_.ok()) << #expr << ": " << status_checked_.message(); \
  } while (0)

namespace testkit {

inline void must(const rt::Status& st) {
  if (st.ok()) return;
  std::fprintf(stderr, "step failed: %s\n", st.message().c_str());
  std::abort();
}

// A step that reports its failure as false; `what` names it.
inline void must(bool done, const char* what) {
  if (done) return;
  std::fprintf(stderr, "step failed: %s\n", what);
  std::abort();
}

}  // namespace testkit
