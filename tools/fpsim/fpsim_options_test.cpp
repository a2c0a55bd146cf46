// fpsim's command line as a person meets it: help and version on standard
// output, a usage error in one line and a hint, the exit status of each way
// a run ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/folder_fixture.h"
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
  for (const char* part : {"--model CODE", "--show-log FILE", "--rule RULE", "late MS", "--exit-on-eof", "--version",
                           "What it refuses", "VAT rates (53)", "the only article", "password as last changed",
                           "(31-02)", "each operator's receipts", "--service-mode", "mode service",
                           "a duplicate name", "a price of 0", "past ten digits of para", "1e1, inf, 0x10",
                           "more than two decimals", "outside 1-99999", "over 32 characters",
                           "DA on FP550 and FP600 outside service mode", "before the last Z report",
                           "periodic report (4F)", "(5A, 59) on a POS printer", "status byte 0 carries 02",
                           "half away from zero", "no line is refused for its length"})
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

// What ends a run before the device answers: a rule that cannot be read is a
// usage error without the hint; a log that cannot be opened is a failure.
TEST(FpsimOptions, BadRuleAndUnopenableLog) {
  testkit::RunResult rule = fpsim({"--rule", "4A frob"});
  EXPECT_EQ(rule.status, 2);
  EXPECT_EQ(rule.err, "fpsim: bad rule: 4A frob\n");
  EXPECT_EQ(rule.out, "");

  testkit::RunResult log = fpsim({"--log", "/nonexistent/fpsim.log"});
  EXPECT_EQ(log.status, 1);
  EXPECT_EQ(log.err, "fpsim: /nonexistent/fpsim.log: No such file or directory\n");
  EXPECT_EQ(log.out, "");
}

// A whole run with nothing to answer: the terminal's path first, the link
// made and taken away again, the statistics written at the end, status 0
// when standard input closes; the log it wrote reads back for a person.
TEST(FpsimOptions, ARunEndsWhenStandardInputCloses) {
  rt::testing::TestFolder folder("fpsim-options");
  const std::string dir = folder.path();
  const std::string link = dir + "/tty", stats = dir + "/stats", log = dir + "/log";
  testkit::RunResult r = fpsim({"--link", link, "--stats", stats, "--log", log, "--exit-on-eof"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("/dev/pts/", 0), 0u) << r.out;
  EXPECT_TRUE(r.out.ends_with('\n')) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(std::filesystem::is_symlink(link)) << "the link outlived the run";
  std::ifstream in(stats);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "frames 0");

  std::ofstream(log) << "BAD check 01 24 21 21 05 30 30 30 30 03\n";
  testkit::RunResult shown = fpsim({"--show-log", log});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("BAD check"), std::string::npos) << shown.out;
}

// fpsim's files lie where its user says, often in a folder others may
// write. Links put there at every name it writes (its files' own names,
// the temporaries it made beside them once, the temporaries it makes now)
// never get written through: it writes its own files in their place. A
// link at the log's name, which is appended to, is refused before the run.
TEST(FpsimOptions, ALinkAtANameItWritesIsNeverWrittenThrough) {
  rt::testing::TestFolder folder("fpsim-links");
  namespace fs = std::filesystem;
  const std::string dir = folder.path();
  const std::string victim = dir + "/profile";
  std::ofstream(victim) << "operator's own\n";
  std::vector<std::string> args;
  for (const char* option : {"stats", "paper", "display"}) {
    const std::string file = dir + "/" + option;
    for (const std::string& name : {file, file + ".tmp", dir + "/." + option + ".tmp0", dir + "/." + option + ".tmp1"})
      fs::create_symlink(victim, name);
    args.insert(args.end(), {std::string("--") + option, file});
  }
  args.push_back("--exit-on-eof");
  testkit::RunResult r = fpsim(args);
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* option : {"stats", "paper", "display"}) {
    SCOPED_TRACE(option);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/" + option)));
  }
  std::ifstream in(dir + "/stats");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "frames 0");

  fs::create_symlink(victim, dir + "/log");
  testkit::RunResult logged = fpsim({"--log", dir + "/log", "--exit-on-eof"});
  EXPECT_EQ(logged.status, 1);
  EXPECT_EQ(logged.err, "fpsim: " + dir + "/log: a link, not a regular file; not written through\n");
  std::ifstream kept(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "operator's own\n");
}

// --link takes a name where nothing stands, where another run's link
// stands (and leaves that run's link alone when it ends), or where a
// dangling link a killed run left stands; it refuses a name that holds
// anything else, and keeps what is there.
TEST(FpsimOptions, ALinkTakesOnlyANameFreeOrHeldByALinkToATerminal) {
  rt::testing::TestFolder folder("fpsim-link");
  const std::string dir = folder.path();
  const std::string link = dir + "/tty";
  namespace fs = std::filesystem;

  // Another run's link: the second run takes the name over; the first, at
  // its end, leaves the second's link standing.
  testkit::Session first({FPSIM_EXE, "--link", link, "--exit-on-eof"});
  const std::string first_terminal = first.next_line();
  ASSERT_EQ(first_terminal.rfind("/dev/pts/", 0), 0u) << first.err();
  ASSERT_EQ(fs::read_symlink(link), first_terminal);
  testkit::Session second({FPSIM_EXE, "--link", link, "--exit-on-eof"});
  const std::string second_terminal = second.next_line();
  ASSERT_EQ(second_terminal.rfind("/dev/pts/", 0), 0u) << second.err();
  EXPECT_EQ(fs::read_symlink(link), second_terminal);
  EXPECT_EQ(first.finish(), 0) << first.err();
  ASSERT_TRUE(fs::is_symlink(link)) << "the first run took the second's link away";
  EXPECT_EQ(fs::read_symlink(link), second_terminal);
  EXPECT_EQ(second.finish(), 0) << second.err();
  EXPECT_FALSE(fs::is_symlink(link));

  // A dangling link, left by a run that was killed, is replaced.
  fs::create_symlink("/dev/pts/999999", link);
  testkit::RunResult replaced = fpsim({"--link", link, "--exit-on-eof"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_FALSE(fs::is_symlink(link));

  // A file, a folder, a link to a file: refused, kept as they were.
  std::ofstream(dir + "/data.txt") << "kept";
  struct Case {
    const char* what;
    std::function<void()> make;
    fs::file_type kept;
  } cases[] = {
      {"a regular file", [&] { std::ofstream(link) << "kept"; }, fs::file_type::regular},
      {"a folder", [&] { fs::create_directory(link); }, fs::file_type::directory},
      {"a link to a file", [&] { fs::create_symlink(dir + "/data.txt", link); }, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    c.make();
    testkit::RunResult refused = fpsim({"--link", link, "--exit-on-eof"});
    EXPECT_EQ(refused.status, 1) << c.what;
    EXPECT_EQ(refused.out, "") << c.what;
    EXPECT_EQ(refused.err, "fpsim: " + link + ": in use and not a link to a terminal; not replaced\n") << c.what;
    EXPECT_EQ(fs::symlink_status(link).type(), c.kept) << c.what;
    std::ifstream in(link);
    std::string text;
    std::getline(in, text);
    if (c.kept != fs::file_type::directory) {
      EXPECT_EQ(text, "kept") << c.what;
    }
    fs::remove(link);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
      << "only data.txt: no link a refused run made";
}

}  // namespace
