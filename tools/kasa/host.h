// The host: runs calls and scripts against the loaded libraries and prints
// each result as a literal on its own line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/value.h"

namespace kasa {

enum ExitStatus { kOk = 0, kFailure = 1, kUsage = 2 };

struct Options {
  std::vector<std::pair<std::string, rt::Value>> sets;  // --set, in order
  std::vector<std::string> shows;                       // --show, in order
  bool bytes = false;                                   // --bytes
};

class Host {
 public:
  explicit Host(Options options) : options_(std::move(options)) {}

  // Creates the publics of --set.
  void apply_sets();
  // Prints the variables of --show.
  void print_shows();

  // One call; kUsage when no library exports name.
  int call(const std::string& name, const rt::Args& args);
  // One statement per line; stops at the first failing line.
  int run_script(std::FILE* in, const std::string& source_name);

 private:
  void print(const rt::Value& v);
  Options options_;
};

}  // namespace kasa
