// The host: runs calls and scripts against the loaded libraries and prints
// each result as a literal on its own line.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/value.h"
#include "tools/kasa/script.h"

namespace kasa {

enum ExitStatus { kOk = 0, kFailure = 1, kUsage = 2, kRunTimeError = 4 };

struct Options {
  std::vector<std::pair<std::string, rt::Value>> sets;  // --set, in order
  std::vector<std::string> shows;                       // --show, in order
  bool bytes = false;                                   // --bytes
};

// While a Host lives, its own error handler is in force: it notes that a
// run-time error happened and hands it to the handler it replaced (the error
// box). A call that had one ends the run with kRunTimeError.
class Host {
 public:
  explicit Host(Options options);

  // Creates the publics of --set.
  void apply_sets();
  // Prints the variables of --show.
  void print_shows();

  // One call; kUsage when no library exports name, kRunTimeError after a
  // run-time error, kFailure when a scripted answer was missing or fit nothing.
  // An @name argument passes that public by reference (kUsage when there is
  // none).
  int call(const std::string& name, const std::vector<Argument>& args);
  // One statement per line; stops at the first failing line.
  int run_script(std::FILE* in, const std::string& source_name);

 private:
  // Evaluates e into result; the status as call() gives it.
  int evaluate(const Expression& e, rt::Value& result);
  // Runs one call, message or read: a stopped run and run-time errors become
  // the status.
  int guarded(const std::string& what, const std::function<rt::Value()>& body, rt::Value& result);
  // The arguments of a call or message, @name ones by reference.
  bool arguments(const std::vector<Argument>& in, rt::Args& out);
  void print(const rt::Value& v);
  Options options_;
  int errors_ = 0;
  rt::ScopedErrorHandler handler_;
};

}  // namespace kasa
