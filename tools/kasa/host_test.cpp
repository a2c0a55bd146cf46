// Runs the kasa executable as a person would and checks what it prints.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void remove_folder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ASSERT_FALSE(ec) << dir << ": " << ec.message();
}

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

// A table that cannot be opened or moved on stops the script as a run-time
// error, saying why; the lines after it do not run.
TEST(KasaHost, UseAndGotoFailuresAreRunTimeErrors) {
  struct Case {
    const char* script;
    const char* says;
  };
  for (const Case& c : {Case{"USE \"NOSUCH.DBF\"\nMOSTRAN()\n", "NOSUCH.DBF"},
                        Case{"GOTO 1\nMOSTRAN()\n", "GOTO: no table is open"}}) {
    Outcome r = run(std::string("run - <<'EOF'\n") + c.script + "EOF");
    EXPECT_EQ(r.status, 4) << c.script << r.out;
    EXPECT_NE(r.out.find(std::string("kasa: stdin:1: ")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NIL"), std::string::npos) << "the next line ran: " << r.out;
  }
}

TEST(KasaHost, UsageErrorsExitWithTwo) {
  for (const char* bad : {"", "frob", "call", "--set x call MOSTRAN", "call MOSTRAN \"open", "--nope call MOSTRAN"}) {
    Outcome r = run(bad);
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
  }
}

TEST(KasaHost, OneProcessOneStoreAcrossLibraries) {
  Outcome r =
      run("--set nBrojac=41 --show nBrojac --show nEma run - <<'EOF'\n"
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

TEST(KasaHost, HostileInputEndsWithAMessageAndStatusTwo) {
  const std::string nul_script = "/tmp/kasa_nul_" + std::to_string(::getpid());
  {
    std::FILE* f = std::fopen(nul_script.c_str(), "wb");
    std::fwrite("MOSTRAN\0(\n", 1, 10, f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    std::string args;
    const char* says;
  } cases[] = {
      {"a folder to run", "run /tmp", "cannot read /tmp"},
      {"a NUL byte in a line", "run " + nul_script, "NUL"},
      {"a literal nested too deep", "call MOSTRAN \"" + std::string(50000, '{') + "\"", "nested deeper"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out.substr(0, 300);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out.substr(0, 300);
  }
  std::remove(nul_script.c_str());
}

TEST(KasaHost, ScriptStopsAtABadLine) {
  Outcome r = run("run - <<'EOF'\nMOSTRAN\nMOSTRAN(\nMOSTRAN\nEOF");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("stdin:2"), std::string::npos) << r.out;
}

}  // namespace

namespace {

std::string temp_folder() {
  char tmpl[] = "/tmp/kasa_host_XXXXXX";
  return ::mkdtemp(tmpl);
}

TEST(KasaHost, ScriptedFrontEndAnswersABoxAndLogsIt) {
  std::string dir = temp_folder();
  std::FILE* f = std::fopen((dir + "/answers.txt").c_str(), "w");
  std::fputs("# the help box has one button\n1\n", f);
  std::fclose(f);
  Outcome r = run("--ui script:" + dir + "/answers.txt call HHH");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("KONFIGURACIJA COM PORTA ZA FISKALNI PRINTER"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NIL\n"), std::string::npos) << r.out;

  // No answer left: the call stops with a failure instead of waiting.
  f = std::fopen((dir + "/answers.txt").c_str(), "w");
  std::fclose(f);
  r = run("--ui script:" + dir + "/answers.txt call HHH");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no answer"), std::string::npos) << r.out;
  remove_folder(dir);
}

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// The TIniFile wrappers fill the caller's buffer in place through @name.
TEST(KasaHost, AReferenceHandsTheBufferBack) {
  std::string dir = temp_folder();
  std::string ini = dir + "/KASA.INI";
  write_file(ini, "[PRINTER_CFG]\r\ncFP=FP550\r\nfpdisplay=1\r\n[KASA_CFG]\r\ncModFP=x\r\n");
  std::string blanks(256, ' ');
  Outcome r =
      run("--show buf --show lista --show sekcija --show kopija run - <<'EOF'\n"
          "PUBLIC buf := \"" +
          blanks +
          "\"\n"
          "GETPRIVATEPROFILESTRINGA(\"PRINTER_CFG\", \"cFP\", \"\", @buf, 256, \"" +
          ini +
          "\")\n"
          "PUBLIC lista := \"" +
          std::string(40, ' ') +
          "\"\n"
          "GETPRIVATEPROFILESECTIONNAMESA(@lista, 40, \"" +
          ini +
          "\")\n"
          "PUBLIC sekcija := \"" +
          std::string(40, ' ') +
          "\"\n"
          "GETPRIVATEPROFILESECTIONA(\"PRINTER_CFG\", @sekcija, 40, \"" +
          ini +
          "\")\n"
          "# by value the caller's text stays as it was\n"
          "PUBLIC kopija := \"          \"\n"
          "GETPRIVATEPROFILESTRINGA(\"PRINTER_CFG\", \"cFP\", \"\", \"          \", 10, \"" +
          ini +
          "\")\n"
          "EOF");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("buf = \"FP550\\x00" + std::string(250, ' ') + "\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("lista = \"PRINTER_CFG\\x00KASA_CFG\\x00\\x00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sekcija = \"cFP=FP550\\x00fpdisplay=1\\x00\\x00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kopija = \"          \"\n"), std::string::npos) << r.out;

  r = run("run - <<'EOF'\nGETPRIVATEPROFILESTRINGA(\"A\", \"B\", \"\", @nema, 10, \"x\")\nEOF");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("@nema: no such variable"), std::string::npos) << r.out;

  // kasa call takes @name as a script line does: a public of --set.
  r = run("--set 'buf=\"" + std::string(20, ' ') + "\"' --show buf call GETPRIVATEPROFILESTRINGA '\"PRINTER_CFG\"' "
          "'\"cFP\"' '\"\"' @buf 20 '\"" + ini + "\"'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("buf = \"FP550\\x00"), std::string::npos) << r.out;
  r = run("call GETPRIVATEPROFILESTRINGA '\"A\"' '\"B\"' '\"\"' @nema 10 '\"x\"'");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("@nema: no such variable"), std::string::npos) << r.out;
  remove_folder(dir);
}

// A script keeps an object in a public and sends it messages.
TEST(KasaHost, AScriptDrivesATIniFileObject) {
  std::string dir = temp_folder();
  std::string ini = dir + "/PROBA.INI";
  Outcome r =
      run("--show sekcije run - <<'EOF'\n"
          "PUBLIC klasa := TINIFILE()\n"
          "PUBLIC o := klasa:New(\"" +
          ini +
          "\")\n"
          "o:WriteString(\"KASA_CFG\", \"cModFP\", \"prodaja iz printera\")\n"
          "o:WriteInteger(\"KASA_CFG\", \"nBroj\", 25)\n"
          "o:ReadString(\"KASA_CFG\", \"cModFP\")\n"
          "o:ReadInteger(\"KASA_CFG\", \"nBroj\")\n"
          "o:FileName\n"
          "PUBLIC sekcije := {}\n"
          "o:ReadSections(@sekcije)\n"
          "EOF");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(".T.\n.T.\n\"prodaja iz printera\"\n25\n\"" + ini + "\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sekcije = {\"KASA_CFG\"}"), std::string::npos) << r.out;

  for (const char* bad : {"o:Nema()", "o:Nema", "x:ReadString()"}) {
    r = run(std::string("run - <<'EOF'\nPUBLIC o := TINIFILE()\nPUBLIC x := 1\n") + bad + "\nEOF");
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
  }
  remove_folder(dir);
}

// The report manager and its option objects, as the invoice preview drives them.
TEST(KasaHost, AScriptDrivesTheReportManager) {
  std::string script = "--show h run - <<'EOF'\nPUBLIC klasa := FRREPORTMANAGER()\nPUBLIC m := klasa:New(\"";
  script += KASA_TEST_LIB_DIR;
  script += "/report_engine.so\")\n";
  Outcome r = run(script +
                  "m:SetTitle(\"RACUN\")\n"
                  "PUBLIC p := m:PrintOptions\n"
                  "p:SetShowDialog(.F.)\n"
                  "m:DestroyFR()\n"
                  "PUBLIC h := m:frSystHandle\n"
                  "m:PrintOptions\n"
                  "EOF");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(".T.\n.T.\n<object frReportManager>\nNIL\nh = 0\n"), std::string::npos) << r.out;
}

// A person at a terminal: the box is drawn, a key closes it, the call ends.
TEST(KasaHost, TerminalFrontEndShowsABoxAndTakesAKey) {
  std::string dir = temp_folder();
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("KASA_PROGRAM_DIR", dir.c_str(), 1);
    ::execl(KASA_EXE, KASA_EXE, "--ui", "terminal", "call", "HHH", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string screen;
  auto read_until = [&](const std::string& wanted) {
    for (int i = 0; i < 100 && screen.find(wanted) == std::string::npos; ++i) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      screen.append(buf, static_cast<size_t>(n));
    }
    return screen.find(wanted) != std::string::npos;
  };
  EXPECT_TRUE(read_until("Tajmingom od 5 do 200")) << screen;
  ASSERT_EQ(::write(master, "\r", 1), 1);
  EXPECT_TRUE(read_until("NIL")) << screen;
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
  remove_folder(dir);
}

}  // namespace

namespace {

std::string read_whole(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// DRAVEK and MOSTRAN each have a LIST_BON that writes its own viewer font:
// LIB.NAME reaches either, a bare name the first library's.
TEST(KasaHost, LibraryQualifiedNamesReachThatLibrary) {
  std::string dir = temp_folder();
  ::setenv("KASA_PROGRAM_DIR", dir.c_str(), 1);
  const std::string mostran_font = "Default Style=font:Fixedsys; charset:238; size:10";
  const std::string dravek_font = "Default Style=font:Courier New";
  struct Case {
    const char* call;
    const std::string& font;
  } cases[] = {
      {"MOSTRAN.LIST_BON", mostran_font},
      {"mostran.list_bon", mostran_font},
      {"DRAVEK.LIST_BON", dravek_font},
      {"LIST_BON", dravek_font},
  };
  for (const Case& c : cases) {
    std::remove((dir + "/LIST.INI").c_str());
    Outcome r = run(std::string("call ") + c.call);
    EXPECT_EQ(r.status, 0) << c.call << "\n" << r.out;
    EXPECT_NE(read_whole(dir + "/LIST.INI").find(c.font), std::string::npos) << c.call;
  }
  // The same through a script.
  std::remove((dir + "/LIST.INI").c_str());
  Outcome r = run("run - <<'EOF'\nMOSTRAN.LIST_BON()\nEOF");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(read_whole(dir + "/LIST.INI").find(mostran_font), std::string::npos);

  for (const char* missing : {"PELTIRA.LIST_BON", "NEMA.LIST_BON"}) {
    r = run(std::string("call ") + missing);
    EXPECT_EQ(r.status, 2) << missing;
    EXPECT_NE(r.out.find("exports no LIST_BON"), std::string::npos) << r.out;
  }
  r = run("--help");
  EXPECT_NE(r.out.find("LIB.NAME reaches that library's own"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the order DRAVEK, MOSTRAN"), std::string::npos) << r.out;
  ::unsetenv("KASA_PROGRAM_DIR");
  remove_folder(dir);
}

}  // namespace
