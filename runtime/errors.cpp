/*
 * Keeps the process-wide error handler and default report in function-local statics. It raises an
 * error by running the handler in force and throwing AbandonedCall with the handler's result.
 * recover() works by installing a handler that throws a Recovered tagged with the address of its
 * own local guard. error_lines turns an Error into the lines of its box.
 */
#include "runtime/errors.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/cp1250.h"

namespace rt {

namespace {

ErrorReport& default_report() {
  static ErrorReport report;
  return report;
}

ErrorHandler& handler_in_force() {
  static ErrorHandler handler = default_error_handler;
  return handler;
}

// What recover() throws out of its handler to reach its own guard.
struct Recovered {
  const void* guard;
  Error error;
};

}  // namespace

ErrorHandler error_handler() { return handler_in_force(); }

ErrorHandler install_error_handler(ErrorHandler handler) {
  // Never stores an empty handler, so raise_error can always call it and
  // ScopedErrorHandler::previous() is never empty.
  if (!handler) handler = default_error_handler;
  return std::exchange(handler_in_force(), std::move(handler));
}

void set_default_error_report(ErrorReport report) { default_report() = std::move(report); }
ErrorReport default_error_report() { return default_report(); }

Value default_error_handler(const Error& e) {
  if (default_report()) {
    default_report()(e);
  } else {
    std::string text;
    for (const std::string& line : error_lines(e)) text += (text.empty() ? "" : "; ") + line;
    std::fprintf(stderr, "kasa: run-time error: %s\n", text.c_str());
  }
  return Value();
}

void raise_error(Error e) {
  // The handler is copied first: it may install another one while it runs.
  ErrorHandler handler = handler_in_force();
  throw AbandonedCall(handler(e));
}

bool recover(const std::function<void()>& body, const std::function<void(const Error&)>& on_error) {
  // Its address identifies this recover call. A Recovered carrying another address belongs to an
  // enclosing recover and is rethrown.
  int guard = 0;
  std::optional<Error> caught;
  {
    // Kept in an inner block so the previous handler is back before on_error runs, and on every
    // way out of body.
    ScopedErrorHandler scope([&guard](const Error& e) -> Value { throw Recovered{&guard, e}; });
    try {
      body();
    } catch (Recovered& r) {
      if (r.guard != &guard) throw;
      caught = std::move(r.error);
    }
  }
  if (!caught) return true;
  on_error(*caught);
  return false;
}

std::vector<std::string> error_lines(const Error& e) {
  std::vector<std::string> lines;
  if (!e.operation.empty()) lines.push_back("Funkcija: " + e.operation);
  if (!e.description.empty()) lines.push_back(e.description);
  if (e.os_code != 0)
    lines.push_back("Greška sistema "_w + std::to_string(e.os_code) + ": " + std::strerror(e.os_code));
  return lines;
}

}  // namespace rt
