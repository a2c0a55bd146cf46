// Run-time errors, as the xBase runtime knows them: an error value, one
// handler in force for the whole process (the error block), and raising.
//
// How an error runs:
//  1. Something finds a fault it cannot turn into a result of its own (an
//     argument of the wrong kind at an export's boundary, an exception out of
//     an export's body, a file the POS printer output cannot write) and calls
//     raise_error().
//  2. The handler in force gets the error. The default one shows an error box
//     through the base library naming the operation and what was wrong, and
//     gives NIL.
//  3. When the handler returns, the operation is abandoned: control unwinds to
//     the nearest export boundary (a call by name, or the outermost call),
//     and that call returns what the handler gave. Nothing after the fault
//     runs, so a call stopped at its boundary has sent and written nothing.
//     A handler may instead leave through a recover() guard of its own
//     (break_to_recover), as BREAK leaves for the innermost RECOVER.
//
// Installing a handler hands back the previous one (ERRORBLOCK): a caller that
// installs one for a stretch of work keeps the previous one and puts it back on
// every path; ScopedErrorHandler does that. A handler may chain to the one it
// replaced.
//
// For a guarded call that must hear of an error before the handler that was in
// force decides (the report manager's engine calls):
//
//   rt::ScopedErrorHandler hook([&](const rt::Error& e) {
//     tell_the_engine();                 // first the engine hears of it
//     return hook.previous()(e);         // then the handler kept from before
//   });
//   engine_call();                       // the previous handler is back when
//                                        // the scope ends, on every path
//
// Single-threaded, like the rest of the named state.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/cause.h"
#include "runtime/value.h"

namespace rt {

struct Error {
  std::string operation;    // the export or operation, "FP550_STAMPAJ_FISKALNI"
  int argument = 0;         // 1-based position of the argument at fault; 0 for none
  std::string expected;     // what was expected there, "tekst"; empty for none
  int os_code = 0;          // errno of a failed system call; 0 for none
  std::string description;  // what was wrong, in the system's own words
  std::shared_ptr<const Said> cause;  // the engine's cause the description words, if it is one
};

using ErrorHandler = std::function<Value(const Error&)>;

// The handler in force.
ErrorHandler error_handler();
// Puts handler in force and returns the one it replaces. An empty handler
// stands for the default one.
ErrorHandler install_error_handler(ErrorHandler handler);

// The default handler (the one in force until something else is installed)
// calls this function. The base library sets its error box here when it is
// loaded; without it (an empty report) the error goes to stderr.
using ErrorReport = std::function<void(const Error&)>;
void set_default_error_report(ErrorReport report);
// The report set last; empty when none is set.
ErrorReport default_error_report();
// Runs the default handler on e: the report, then NIL.
Value default_error_handler(const Error& e);

// Raises e: the handler in force runs, then the operation is abandoned (see
// the top of this file). Never returns.
[[noreturn]] void raise_error(Error e);

// Installs a handler for the life of the object; the previous one is back
// when it ends, whichever way the scope is left.
class ScopedErrorHandler {
 public:
  explicit ScopedErrorHandler(ErrorHandler handler) : previous_(install_error_handler(std::move(handler))) {}
  ~ScopedErrorHandler() { install_error_handler(previous_); }
  ScopedErrorHandler(const ScopedErrorHandler&) = delete;
  ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

  // The handler that was in force before (never empty).
  const ErrorHandler& previous() const { return previous_; }

 private:
  ErrorHandler previous_;
};

// BEGIN SEQUENCE with ERRORBLOCK({|e| BREAK(e)}) ... RECOVER: runs body with a
// handler that ends it at the first run-time error; then runs on_error with
// that error. Returns true when body ran to its end. The previous handler is
// back on every path, before on_error runs.
[[nodiscard]] bool recover(const std::function<void()>& body, const std::function<void(const Error&)>& on_error);

// Thrown to unwind an abandoned operation to its export boundary; it carries
// what the handler gave. Only the boundary (exports.cpp) catches it.
struct AbandonedCall : std::exception {
  explicit AbandonedCall(Value r) : result(std::move(r)) {}
  const char* what() const noexcept override { return "run-time error"; }
  Value result;
};

// Not a run-time error: the host's run cannot go on (a scripted answer is
// missing or fits nothing on the box). It passes every export boundary
// untouched, so nothing more runs, and the host ends with a failure status.
struct RunStopped : std::runtime_error {
  explicit RunStopped(const std::string& what) : std::runtime_error(what) {}
};

// The box text of an error, one line per entry: the operation, then what was
// wrong (the argument, what was expected, the system's error).
std::vector<std::string> error_lines(const Error& e);

}  // namespace rt
