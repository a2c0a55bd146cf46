// fpsim's command line as a person meets it: help and version on standard
// output, a usage error in one line and a hint.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome run(const std::string& args) {
  std::string command = FPSIM_EXE;
  command += " " + args + " </dev/null";
  FILE* p = ::popen(command.c_str(), "r");
  Outcome r{-1, {}};
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(FpsimOptions, HelpVersionAndUsageErrors) {
  Outcome help = run("--help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  for (const char* part : {"--model CODE", "--show-log FILE", "--rule RULE", "late MS", "--exit-on-eof", "--version"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  Outcome version = run("-V 2>/dev/null");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "fpsim " KASA_TEST_VERSION "\n");

  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--nope", "fpsim: unknown option --nope\n"},
      {"--model", "fpsim: --model needs a value\n"},
      {"--model=XX", "fpsim: no model XX\n"},
      {"--condition odd", "fpsim: --condition takes fiscal, unfiscalised or faulty, not odd\n"},
      {"extra", "fpsim: no argument is taken: extra\n"},
  };
  for (const Case& c : cases) {
    Outcome r = run(std::string(c.args) + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, std::string(c.says) + "Try 'fpsim --help' for more information.\n") << c.args;
  }
  // --opt=value is taken: the log of a missing file is read and refused.
  Outcome shown = run("--show-log=/nonexistent 2>&1");
  EXPECT_EQ(shown.status, 1);
  EXPECT_EQ(shown.out, "fpsim: cannot read /nonexistent\n");
}

}  // namespace
