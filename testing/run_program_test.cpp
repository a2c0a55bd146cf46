#include "testing/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testkit {
namespace {

// A program that writes a lot while its input is still coming does not
// stop the run: all of the input arrives and all of the output comes back.
TEST(RunProgram, MuchInputAndOutputAtOnce) {
  std::string input;
  for (int i = 0; i < 40000; ++i) input += "redak " + std::to_string(i) + "\n";
  const RunResult r = run({"cat"}, {.input = input});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), input.size());
  EXPECT_TRUE(r.out == input);
}

// What run() gives back: the exit status, output and error apart or merged,
// the environment and folder given, and -1 for a program that is not there.
TEST(RunProgram, StatusStreamsEnvironmentAndFolder) {
  const std::string script = "echo out; echo err >&2; echo \"$KASA_RUN_PROBE\"; pwd; exit 3";
  RunResult r = run({"/bin/sh", "-c", script}, {.env = {"KASA_RUN_PROBE=probe"}, .working_dir = "/"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out\nprobe\n/\n");
  EXPECT_EQ(r.err, "err\n");

  r = run({"/bin/sh", "-c", "echo a; echo b >&2; echo c"}, {.merge_err = true});
  EXPECT_EQ(r.out, "a\nb\nc\n");
  EXPECT_EQ(r.err, "");

  EXPECT_EQ(run({"/nonexistent/program"}).status, -1);
  EXPECT_EQ(run({"/bin/sh", "-c", "kill -9 $$"}).status, -1);
}

// A finished program's CPU time is its own, as the kernel counted it (the
// benchmarks time whole processes by it); nothing before it ends.
TEST(RunSession, CpuTimeOfTheFinishedProgram) {
  Session busy({"/bin/sh", "-c", "i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done"});
  EXPECT_EQ(busy.cpu_seconds(), 0);
  EXPECT_EQ(busy.finish(), 0);
  EXPECT_GT(busy.cpu_seconds(), 0);
}

// A session answers line by line; what the program wrote to its error
// before a line is there with the line.
TEST(RunSession, LineByLineWithTheErrorWrittenBefore) {
  Session s({"/bin/sh", "-c", "while read x; do echo \"seen $x\" >&2; echo \"got $x\"; done; exit 5"});
  ASSERT_TRUE(s.started());
  for (const char* word : {"jedan", "dva"}) {
    ASSERT_TRUE(s.send(std::string(word) + "\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // both written before the session reads
    EXPECT_EQ(s.next_line(), std::string("got ") + word);
    EXPECT_NE(s.err().find(std::string("seen ") + word), std::string::npos) << s.err();
  }
  EXPECT_EQ(s.finish(), 5);
  EXPECT_EQ(s.next_line(), "") << "nothing after the end";
}

// On a terminal of its own the program sees a terminal on its input,
// output and error, and what it is sent reaches it through the terminal.
TEST(RunSession, OnATerminalOfItsOwn) {
  Session s({"/bin/sh", "-c", "test -t 0 && test -t 1 && test -t 2 && echo terminal; read x; echo \"got $x\""},
            {.terminal = true});
  ASSERT_TRUE(s.started());
  EXPECT_TRUE(s.wait_for("terminal")) << s.out();
  ASSERT_TRUE(s.send("kljuc\r"));
  EXPECT_TRUE(s.wait_for("got kljuc")) << s.out();
  EXPECT_EQ(s.finish(), 0) << s.out();
}

}  // namespace
}  // namespace testkit
