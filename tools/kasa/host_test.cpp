// Runs the kasa executable as a person would and checks what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string out;
};

Outcome run(const std::string& args, const std::string& lib_dir = "") {
  std::string cmd = (lib_dir.empty() ? "" : "KASA_LIB=" + lib_dir + " ") + KASA_EXE + " 2>&1 " + args + "\n";
  FILE* p = ::popen(cmd.c_str(), "r");
  Outcome r{-1, {}};
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(KasaHost, CallsTheRealLibraries) {
  Outcome r = run("call MOSTRAN");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "NIL\n");

  r = run("call NOSUCH");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("no library exports NOSUCH"), std::string::npos) << r.out;
}

TEST(KasaHost, UsageErrorsExitWithTwo) {
  for (const char* bad : {"", "frob", "call", "--set x call MOSTRAN", "call MOSTRAN \"open", "--nope call MOSTRAN"}) {
    Outcome r = run(bad);
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
  }
}

TEST(KasaHost, OneProcessOneStoreAcrossLibraries) {
  Outcome r = run("--set nBrojac=41 --show nBrojac --show nEma run - <<'EOF'\n"
              "CITAJ_BROJAC\n"
              "UVECAJ_BROJAC()\n"
              "# the change made by one library is seen by the other\n"
              "CITAJ_BROJAC()\n"
              "PUBLIC nBrojac := 100\n"
              "CITAJ_BROJAC()\n"
              "EOF",
              FIXTURE_LIB_DIR);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "41\nNIL\n42\n100\nnBrojac = 100\nnEma = (none)\n");
}

TEST(KasaHost, ScriptStopsAtABadLine) {
  Outcome r = run("run - <<'EOF'\nMOSTRAN\nMOSTRAN(\nMOSTRAN\nEOF");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("stdin:2"), std::string::npos) << r.out;
}

}  // namespace
