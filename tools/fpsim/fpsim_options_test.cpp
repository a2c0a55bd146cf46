// fpsim's command line as a person meets it: help and version on standard
// output, a usage error in one line and a hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/run_program.h"

namespace {

// fpsim with these arguments and an empty standard input.
testkit::RunResult fpsim(const std::vector<std::string>& args, const testkit::RunOptions& options = {}) {
  std::vector<std::string> argv = {FPSIM_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return testkit::run(argv, options);
}

TEST(FpsimOptions, HelpVersionAndUsageErrors) {
  testkit::RunResult help = fpsim({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"--model CODE", "--show-log FILE", "--rule RULE", "late MS", "--exit-on-eof", "--version"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  testkit::RunResult version = fpsim({"-V"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fpsim " KASA_TEST_VERSION "\n");

  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--nope"}, "fpsim: unknown option --nope\n"},
      {{"--model"}, "fpsim: --model needs a value\n"},
      {{"--model=XX"}, "fpsim: no model XX\n"},
      {{"--condition", "odd"}, "fpsim: --condition takes fiscal, unfiscalised or faulty, not odd\n"},
      {{"extra"}, "fpsim: no argument is taken: extra\n"},
  };
  for (const Case& c : cases) {
    testkit::RunResult r = fpsim(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, std::string(c.says) + "Try 'fpsim --help' for more information.\n") << c.args[0];
  }
  // --opt=value is taken: the log of a missing file is read and refused.
  testkit::RunResult shown = fpsim({"--show-log=/nonexistent"}, {.merge_err = true});
  EXPECT_EQ(shown.status, 1);
  EXPECT_EQ(shown.out, "fpsim: cannot read /nonexistent\n");
}

}  // namespace
