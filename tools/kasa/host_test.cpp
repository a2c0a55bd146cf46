// Runs the kasa executable as a person would and checks what it prints.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/folder_fixture.h"
#include "testing/run_program.h"

namespace {

using Outcome = testkit::RunResult;

// The fixture libraries in the place of the real ones.
const std::vector<std::string> kFixtureLibraries = {"KASA_LIB=" FIXTURE_LIB_DIR};

// kasa with these arguments, its standard error merged into the output,
// `input` (a script for `run -`) on its standard input and `env` ("NAME=value")
// added to its environment.
Outcome run(const std::vector<std::string>& args, const std::string& input = "",
            const std::vector<std::string>& env = {}) {
  // stderr is merged, so the tests can check where a message stands among the printed results.
  std::vector<std::string> argv = {KASA_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return testkit::run(argv, {.env = env, .input = input, .merge_err = true});
}

// kasa with these arguments, standard error left out.
Outcome run_out(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {KASA_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  // Only standard output is captured, so the text checked here must not come from stderr.
  return testkit::run(argv);
}

TEST(KasaHost, CallsTheRealLibraries) {
  // The default libraries are loaded. Calling MOSTRAN with no arguments prints its NIL result.
  Outcome r = run({"call", "MOSTRAN"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "NIL\n");

  r = run({"call", "NOSUCH"});
  // 2 is kUsage, here for an unknown export name.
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
  // Each script's first line fails, and its second line would print NIL if it ran.
  for (const Case& c :
       {Case{"USE \"NOSUCH.DBF\"\nMOSTRAN()\n", "NOSUCH.DBF"}, Case{"GOTO 1\nMOSTRAN()\n", "GOTO: no table is open"}}) {
    Outcome r = run({"run", "-"}, c.script);
    // 4 is kRunTimeError, and the message carries the stdin prefix of the failing line.
    EXPECT_EQ(r.status, 4) << c.script << r.out;
    EXPECT_NE(r.out.find(std::string("kasa: stdin:1: ")), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NIL"), std::string::npos) << "the next line ran: " << r.out;
  }
}

TEST(KasaHost, UsageErrorsExitWithTwo) {
  // In order: no command, an unknown command, call without a name, a --set without a value, an
  // unterminated text argument, and an unknown option.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"frob"},
                                                     {"call"},
                                                     {"--set", "x", "call", "MOSTRAN"},
                                                     {"call", "MOSTRAN", "\"open"},
                                                     {"--nope", "call", "MOSTRAN"}};
  for (const std::vector<std::string>& args : bad) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << testing::PrintToString(args) << "\n" << r.out;
  }
}

TEST(KasaHost, OneProcessOneStoreAcrossLibraries) {
  // Traced: CITAJ_BROJAC reads 41 from --set; UVECAJ_BROJAC prints NIL and makes it 42; the PUBLIC
  // line prints nothing and sets 100. The --show lines come last, in their given order.
  Outcome r = run({"--set", "nBrojac=41", "--show", "nBrojac", "--show", "nEma", "run", "-"},
                  "CITAJ_BROJAC\n"
                  "UVECAJ_BROJAC()\n"
                  "# the change made by one library is seen by the other\n"
                  "CITAJ_BROJAC()\n"
                  "PUBLIC nBrojac := 100\n"
                  "CITAJ_BROJAC()\n",
                  kFixtureLibraries);
  EXPECT_EQ(r.status, 0) << r.out;
  // nEma was never created, so it shows as "(none)".
  EXPECT_EQ(r.out, "41\nNIL\n42\n100\nnBrojac = 100\nnEma = (none)\n");
}

TEST(KasaHost, HostileInputEndsWithAMessageAndStatusTwo) {
  // The process id keeps concurrent test runs from sharing the file.
  const std::string nul_script = "/tmp/kasa_nul_" + std::to_string(::getpid());
  {
    std::FILE* f = std::fopen(nul_script.c_str(), "wb");
    // Ten bytes are written: MOSTRAN, a NUL, an open parenthesis and the newline, so the NUL sits
    // inside the line.
    std::fwrite("MOSTRAN\0(\n", 1, 10, f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"a folder to run", {"run", "/tmp"}, "cannot read /tmp"},
      {"a NUL byte in a line", {"run", nul_script}, "NUL"},
      {"a literal nested too deep", {"call", "MOSTRAN", std::string(50000, '{')}, "nested deeper"},
  };
  for (const Case& c : cases) {
    // The cases are a folder given as the script, a line holding a NUL, and fifty thousand nested
    // braces in one argument. Each must end with a message and status 2.
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out.substr(0, 300);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out.substr(0, 300);
  }
  std::remove(nul_script.c_str());
}

TEST(KasaHost, ScriptStopsAtABadLine) {
  // The first script line runs and prints, the second fails to parse, and the third never runs.
  Outcome r = run({"run", "-"}, "MOSTRAN\nMOSTRAN(\nMOSTRAN\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("stdin:2"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(KasaHost, ScriptedFrontEndAnswersABoxAndLogsIt) {
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  std::FILE* f = std::fopen((dir + "/answers.txt").c_str(), "w");
  // One answer for the help box's single button.
  std::fputs("# the help box has one button\n1\n", f);
  std::fclose(f);
  Outcome r = run({"--ui", "script:" + dir + "/answers.txt", "call", "HHH"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("KONFIGURACIJA COM PORTA ZA FISKALNI PRINTER"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NIL\n"), std::string::npos) << r.out;

  // No answer left: the call stops with a failure instead of waiting.
  f = std::fopen((dir + "/answers.txt").c_str(), "w");
  // Reopening with "w" and closing at once leaves the answers file empty.
  std::fclose(f);
  r = run({"--ui", "script:" + dir + "/answers.txt", "call", "HHH"});
  // 1 is kFailure: the run stopped without a run-time error.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("no answer"), std::string::npos) << r.out;

  // No --ui and no terminal: the run stops on the first box and says there
  // is nobody to answer it, not that a script nobody gave ran out.
  r = run({"call", "HHH"});
  // The test process gives kasa no terminal, so the host must explain that instead of blaming a
  // script.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("nobody to answer the buttons \"KONFIGURACIJA"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("there is no terminal; run with --ui script:FILE"), std::string::npos) << r.out;
  // The first "script" in the output must be the one in the hint, so no other message mentions a
  // script.
  EXPECT_EQ(r.out.find("script"), r.out.find("script:FILE")) << "no other word of a script: " << r.out;
}

void write_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// The TIniFile wrappers fill the caller's buffer in place through @name.
TEST(KasaHost, AReferenceHandsTheBufferBack) {
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  std::string ini = dir + "/KASA.INI";
  // The INI file uses CRLF line ends.
  write_file(ini, "[PRINTER_CFG]\r\ncFP=FP550\r\nfpdisplay=1\r\n[KASA_CFG]\r\ncModFP=x\r\n");
  // A 256-blank buffer that the call fills in place.
  std::string blanks(256, ' ');
  Outcome r = run({"--show", "buf", "--show", "lista", "--show", "sekcija", "--show", "kopija", "run", "-"},
                  "PUBLIC buf := \"" + blanks +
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
                      ini + "\")\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // The buffer keeps its length: FP550 (5 characters) plus a NUL plus 250 blanks is 256.
  EXPECT_NE(r.out.find("buf = \"FP550\\x00" + std::string(250, ' ') + "\"\n"), std::string::npos) << r.out;
  // Section names come back NUL-separated and end with a double NUL.
  EXPECT_NE(r.out.find("lista = \"PRINTER_CFG\\x00KASA_CFG\\x00\\x00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sekcija = \"cFP=FP550\\x00fpdisplay=1\\x00\\x00"), std::string::npos) << r.out;
  // kopija stays blank because no reference to it was passed.
  EXPECT_NE(r.out.find("kopija = \"          \"\n"), std::string::npos) << r.out;

  // An @name for a public that does not exist is a usage error.
  r = run({"run", "-"}, "GETPRIVATEPROFILESTRINGA(\"A\", \"B\", \"\", @nema, 10, \"x\")\n");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("@nema: no such variable"), std::string::npos) << r.out;

  // kasa call takes @name as a script line does: a public of --set.
  r = run({"--set", "buf=\"" + std::string(20, ' ') + "\"", "--show", "buf", "call", "GETPRIVATEPROFILESTRINGA",
           "\"PRINTER_CFG\"", "\"cFP\"", "\"\"", "@buf", "20", "\"" + ini + "\""});
  // The same @buf works on the call command line, with the buffer created by a --set literal.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("buf = \"FP550\\x00"), std::string::npos) << r.out;
  r = run({"call", "GETPRIVATEPROFILESTRINGA", "\"A\"", "\"B\"", "\"\"", "@nema", "10", "\"x\""});
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("@nema: no such variable"), std::string::npos) << r.out;
}

// A script keeps an object in a public and sends it messages.
TEST(KasaHost, AScriptDrivesATIniFileObject) {
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  std::string ini = dir + "/PROBA.INI";
  // Objects live in publics between lines, so messages on later lines reach the same object.
  Outcome r = run({"--show", "sekcije", "run", "-"},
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
                      "o:ReadSections(@sekcije)\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Expected: the two writes each print .T., then come the read text, the integer 25, and the
  // FileName.
  EXPECT_NE(r.out.find(".T.\n.T.\n\"prodaja iz printera\"\n25\n\"" + ini + "\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sekcije = {\"KASA_CFG\"}"), std::string::npos) << r.out;

  // An unknown method, an unknown member, and a message sent to a number each end with status 2.
  for (const char* bad : {"o:Nema()", "o:Nema", "x:ReadString()"}) {
    r = run({"run", "-"}, std::string("PUBLIC o := TINIFILE()\nPUBLIC x := 1\n") + bad + "\n");
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.out;
  }
}

// The report manager and its option objects, as the invoice preview drives them.
TEST(KasaHost, AScriptDrivesTheReportManager) {
  // The report engine is loaded from the file path given to New.
  std::string script = "PUBLIC klasa := FRREPORTMANAGER()\nPUBLIC m := klasa:New(\"";
  script += KASA_TEST_LIB_DIR;
  script += "/report_engine.so\")\n";
  Outcome r = run({"--show", "h", "run", "-"}, script +
                                                   "m:SetTitle(\"RACUN\")\n"
                                                   "PUBLIC p := m:PrintOptions\n"
                                                   "p:SetShowDialog(.F.)\n"
                                                   "m:DestroyFR()\n"
                                                   "PUBLIC h := m:frSystHandle\n"
                                                   "m:PrintOptions\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // As expected here, DestroyFR prints the manager object; after it, PrintOptions reads NIL and
  // frSystHandle is 0.
  EXPECT_NE(r.out.find(".T.\n.T.\n<object frReportManager>\nNIL\nh = 0\n"), std::string::npos) << r.out;
}

// A person at a terminal: the box is drawn, a key closes it, the call ends.
TEST(KasaHost, TerminalFrontEndShowsABoxAndTakesAKey) {
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  // A pseudo-terminal session with the terminal front end, using its own program folder.
  testkit::Session kasa({KASA_EXE, "--ui", "terminal", "call", "HHH"},
                        {.env = {"KASA_PROGRAM_DIR=" + dir}, .terminal = true});
  // Text from the box proves it was drawn before the key is sent.
  EXPECT_TRUE(kasa.wait_for("Tajmingom od 5 do 200")) << kasa.out();
  // Enter closes the box.
  ASSERT_TRUE(kasa.send("\r"));
  // After the key the call ends and prints its NIL result.
  EXPECT_TRUE(kasa.wait_for("NIL")) << kasa.out();
  EXPECT_EQ(kasa.finish(), 0) << kasa.out();
}

}  // namespace

namespace {

std::string read_whole(const std::string& path) {
  std::string text;
  // A file that cannot be opened reads as empty text, so the font checks that use it fail.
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
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  const std::vector<std::string> env = {"KASA_PROGRAM_DIR=" + dir};
  // Each library writes a different font line into LIST.INI, which shows which library ran.
  const std::string mostran_font = "Default Style=font:Fixedsys; charset:238; size:10";
  const std::string dravek_font = "Default Style=font:Courier New";
  struct Case {
    const char* call;
    // A reference to the two strings above, which outlive the cases array.
    const std::string& font;
  } cases[] = {
      {"MOSTRAN.LIST_BON", mostran_font},
      {"mostran.list_bon", mostran_font},
      {"DRAVEK.LIST_BON", dravek_font},
      {"LIST_BON", dravek_font},
  };
  for (const Case& c : cases) {
    // Removed first, so a file left by the previous case cannot satisfy this one.
    std::remove((dir + "/LIST.INI").c_str());
    Outcome r = run({"call", c.call}, "", env);
    EXPECT_EQ(r.status, 0) << c.call << "\n" << r.out;
    EXPECT_NE(read_whole(dir + "/LIST.INI").find(c.font), std::string::npos) << c.call;
  }
  // The same through a script.
  std::remove((dir + "/LIST.INI").c_str());
  Outcome r = run({"run", "-"}, "MOSTRAN.LIST_BON()\n", env);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(read_whole(dir + "/LIST.INI").find(mostran_font), std::string::npos);

  // PELTIRA exports no LIST_BON, so the qualified call is refused with status 2.
  for (const char* missing : {"PELTIRA.LIST_BON"}) {
    r = run({"call", missing}, "", env);
    EXPECT_EQ(r.status, 2) << missing;
    EXPECT_NE(r.out.find("exports no LIST_BON"), std::string::npos) << r.out;
  }
  r = run({"--help"}, "", env);
  EXPECT_NE(r.out.find("LIB.NAME reaches that library's own"), std::string::npos) << r.out;
  // The help must name the library order that decides which library a bare name reaches.
  EXPECT_NE(r.out.find("the order DRAVEK, MOSTRAN"), std::string::npos) << r.out;
}

}  // namespace

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // Text after the last newline is dropped, so only complete lines are counted.
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(text.substr(at, nl - at));
  return lines;
}

// The export names of a library as its reference list holds them.
std::vector<std::string> reference_exports(const std::string& list) {
  // One export name per line, compared in order with what list prints.
  return lines_of(read_whole(std::string(KASA_TEST_SOURCE_DIR) + "/" + list));
}

// `kasa list` shows every export of every library, one a line with its
// parameter kinds; `kasa list LIB` one library's; `kasa help NAME` one export:
// its purpose and each parameter's name and kind.
TEST(KasaHostHelp, ListsEveryExportWithItsKinds) {
  Outcome all = run({"list"});
  ASSERT_EQ(all.status, 0) << all.out.substr(0, 500);
  struct Library {
    const char* name;
    const char* reference;
  } libraries[] = {{"DRAVEK", "driver/testdata/dravek_exports.txt"},
                   {"MOSTRAN", "register/testdata/mostran_exports.txt"},
                   {"PELTIRA", "invoices/testdata/peltira_exports.txt"}};
  for (const Library& lib : libraries) {
    Outcome one = run({"list", lib.name});
    ASSERT_EQ(one.status, 0) << one.out.substr(0, 500);
    std::vector<std::string> shown = lines_of(one.out);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].rfind(lib.name, 0), 0u) << shown[0];
    std::vector<std::string> names;
    // Cuts the two-space indent and the signature, so "  FP550_CUTTER()" gives "FP550_CUTTER".
    for (size_t i = 1; i < shown.size(); ++i) names.push_back(shown[i].substr(2, shown[i].find('(') - 2));
    EXPECT_EQ(names, reference_exports(lib.reference)) << lib.name;
    // The full list must contain each single-library block verbatim, so both commands format
    // alike.
    EXPECT_NE(all.out.find(one.out), std::string::npos) << lib.name;
  }
  EXPECT_NE(all.out.find("\nPELTIRA"), std::string::npos);
  EXPECT_NE(all.out.find("  FP550_ART_UPISI(c, c, c, c, n)\n"), std::string::npos);
  EXPECT_NE(run({"list", "mostran"}).out.find("MOSTRAN"), std::string::npos);

  Outcome help = run({"help", "fp550_art_upisi"});
  EXPECT_EQ(help.status, 0) << help.out;
  // All letters are lower case, so every parameter is optional. Names are padded to "article name"
  // (12 characters), so "tax letter" gets two extra blanks before the column gap.
  EXPECT_EQ(help.out,
            "DRAVEK.FP550_ART_UPISI(c, c, c, c, n)\n"
            "  Programs one article into the device\n"
            "  1  tax letter    c  text, may be left out or NIL\n"
            "  2  PLU code      c  text, may be left out or NIL\n"
            "  3  price         c  text, may be left out or NIL\n"
            "  4  article name  c  text, may be left out or NIL\n"
            "  5  VAT rate      n  number, may be left out or NIL\n");
  help = run({"help", "FP550_ART_CENA"});
  // Upper-case C makes both parameters required.
  EXPECT_EQ(help.out,
            "DRAVEK.FP550_ART_CENA(C, C)\n"
            "  Changes the price of one device article\n"
            "  1  PLU code   C  text, must be given\n"
            "  2  new price  C  text, must be given\n");
  help = run({"help", "fp550_cutter"});
  // With no parameters there is an empty signature and the purpose line only.
  EXPECT_EQ(help.out, "DRAVEK.FP550_CUTTER()\n  Cuts the paper\n");
  // An export in two libraries is shown for each.
  help = run({"help", "LIST_BON"});
  EXPECT_NE(help.out.find("DRAVEK.LIST_BON"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("MOSTRAN.LIST_BON"), std::string::npos) << help.out;
  // LIB.NAME as `call` takes it: that library's own, in any case.
  help = run({"help", "mostran.list_bon"});
  EXPECT_EQ(help.status, 0) << help.out;
  EXPECT_EQ(help.out.find("DRAVEK"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.rfind("MOSTRAN.LIST_BON(", 0), 0u) << help.out;
  // KASA_NTX is MOSTRAN's alone, so the bare and the qualified name print the same block.
  EXPECT_EQ(run({"help", "MOSTRAN.KASA_NTX"}).out, run({"help", "KASA_NTX"}).out);
  // Every kind in English words.
  struct Kind {
    const char* name;
    const char* says;
  } kinds[] = {{"ARTIKLI_PRINT", "  l  logical, "},  {"FP550_PERIODICNI_IZVESTAJ", "  d  date, "},
               {"COMB", "  a  array, "},            {"COMB", "  x  any value, "},
               {"FP550_NEFISKALNI_BON", "  t  array of texts, "}, {"INITIALIZECOLORS", "  o  object, "}};
  // Each kind letter is checked through an export that has it; COMB supplies two of them.
  for (const Kind& k : kinds) EXPECT_NE(run({"help", k.name}).out.find(k.says), std::string::npos) << k.name;

  struct Bad {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {{{"list", "NEMA"}, "kasa: NEMA is no library (DRAVEK, MOSTRAN, PELTIRA)"},
             {{"help", "NEMA"}, "kasa: no library exports NEMA"},
             {{"help"}, "kasa: help needs a NAME"},
             {{"call", "NEMA.LIST_BON"}, "kasa: NEMA is no library (DRAVEK, MOSTRAN, PELTIRA)"},
             {{"help", "NEMA.LIST_BON"}, "kasa: NEMA is no library (DRAVEK, MOSTRAN, PELTIRA)"},
             {{"help", "dravek.KASA_NTX"}, "kasa: DRAVEK exports no KASA_NTX (MOSTRAN does)"},
             {{"call", "DRAVEK.KASA_NTX"}, "kasa: DRAVEK exports no KASA_NTX (MOSTRAN does)"},
             {{"help", "PELTIRA.LIST_BON"}, "kasa: PELTIRA exports no LIST_BON (DRAVEK, MOSTRAN do)"},
             {{"help", "MOSTRAN.NEMA"}, "kasa: MOSTRAN exports no NEMA (no library does)"}};
  for (const Bad& b : bad) {
    Outcome r = run(b.args);
    EXPECT_EQ(r.status, 2) << b.says;
    // The message must be the whole first line, not merely appear somewhere in the output.
    EXPECT_EQ(lines_of(r.out).at(0), b.says);
  }
}

TEST(KasaHostHelp, HelpAndVersionOnStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    Outcome r = run_out({option});
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"kasa [options] list [LIB]", "kasa [options] help NAME", "--ui none", "--version",
                             "KASA_PROGRAM_DIR", "KASA_VIEWER", "KASA_LPT1", "KASA_COMn", "KASA_LIB"})
      EXPECT_NE(r.out.find(part), std::string::npos) << option << ": " << part;
  }
  Outcome r = run_out({"--version"});
  EXPECT_EQ(r.status, 0);
  // --version prints the program name and the version the test build was given, and nothing else.
  EXPECT_EQ(r.out, "kasa " KASA_TEST_VERSION "\n");
}

// A usage error is one line and a hint, never the whole usage; no message
// carries its prefix twice.
TEST(KasaHostHelp, AUsageErrorIsOneLineAndAHint) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--nope", "call", "MOSTRAN"}, "kasa: unknown option --nope"},
      {{"--ui"}, "kasa: --ui needs a value"},
      {{"--ui", "frob", "call", "MOSTRAN"}, "kasa: --ui takes terminal, script:FILE or none, not \"frob\""},
      {{"--ui", "script:/nema", "call", "MOSTRAN"}, "kasa: --ui script:/nema: /nema: cannot be read"},
      {{"frob"}, "kasa: unknown command frob"},
      {{}, "kasa: nothing to do"},
      {{"--set", "x", "call", "MOSTRAN"}, "kasa: --set x: "},
      {{"call"}, "kasa: call needs a NAME"},
      {{"call", "MOSTRAN", "\"open"}, "kasa: argument \"open: "},
      {{"run"}, "kasa: run needs a FILE or -"},
      {{"run", "a", "b"}, "kasa: run takes one FILE"},
      {{"help", "a", "b"}, "kasa: help takes one NAME"},
      {{"list", "a", "b"}, "kasa: list takes one LIB"},
      {{"access-code"}, "kasa: access-code needs one level"},
      {{"access-code", "7", "9"}, "kasa: access-code needs one level"},
      {{"access-code", "7x"}, "kasa: not a level: 7x"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    std::vector<std::string> lines = lines_of(r.out);
    // There must be exactly two lines: the error and the hint.
    ASSERT_EQ(lines.size(), 2u) << c.says << "\n" << r.out;
    EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << r.out;
    EXPECT_EQ(lines[1], "Try 'kasa --help' for more information.") << c.says;
  }
}

// Libraries that cannot be loaded end the run with 1 and say which, before
// any call; list and help need them too.
TEST(KasaHostHelp, MissingLibrariesEndTheRunWithOne) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"call", "MOSTRAN"}, {"list"}, {"run", "-"}}) {
    // The library folder does not exist. The script on stdin would print NIL if anything ran.
    Outcome r = run(args, "MOSTRAN()\n", {"KASA_LIB=/nonexistent-kasa-lib"});
    EXPECT_EQ(r.status, 1) << r.out;
    // The message starts with the missing path, and nothing is printed before it.
    EXPECT_EQ(r.out.rfind("kasa: /nonexistent-kasa-lib/", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("NIL"), std::string::npos) << r.out;
  }
}

// --opt=value and -- as getopt_long takes them; --show prints after a
// failed run what there is.
TEST(KasaHostHelp, LongOptionsAndShowAfterAFailure) {
  // --opt=value forms and a -- ending the options behave like the spaced forms.
  Outcome r = run({"--set=nBrojac=41", "--show=nBrojac", "--", "call", "CITAJ_BROJAC"}, "", kFixtureLibraries);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "41\nnBrojac = 41\n");

  r = run({"--show", "nBrojac", "--show", "nEma", "run", "-"}, "PUBLIC nBrojac := 7\nNEMA()\nCITAJ_BROJAC()\n",
          kFixtureLibraries);
  // The unknown NEMA stops the script with status 2 and the last line never runs. --show still
  // prints the value set before it.
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "kasa: no library exports NEMA\nnBrojac = 7\nnEma = (none)\n");
}

// Text goes to the libraries as Windows-1250: what it cannot hold, and what
// is not UTF-8, is refused with where it stands.
TEST(KasaHostHelp, TextWindows1250CannotHoldIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    const char* says;
  } cases[] = {
      {"Cyrillic",
       {"call", "MOSTRAN", "\"Hleb Жито\""},
       "",
       "character 6 of the text (U+0416) has no Windows-1250 byte"},
      {"not UTF-8", {"call", "MOSTRAN", "\"Hleb \xff\""}, "", "character 6 of the text is not UTF-8"},
      {"in a script", {"run", "-"}, "MOSTRAN(\"Ж\")\n", "stdin:1: character 1 of the text (U+0416)"},
  };
  for (const Case& c : cases) {
    Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.name << "\n" << r.out;
    // Characters are counted from 1 over the whole text, so in "Hleb Ж" the Ж is the sixth.
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
  }
  // With --bytes, the call with Š still ends with status 0.
  Outcome r = run({"--bytes", "call", "MOSTRAN", "\"Šifra\""});
  EXPECT_EQ(r.status, 0) << r.out;
}

// Answers no question took mean the script was written for another run.
TEST(KasaHostHelp, LeftoverScriptedAnswersFailTheRun) {
  rt::testing::TestFolder folder("kasa-host");
  const std::string dir = folder.path();
  // Three answers for a run that asks one question, so the two left over fail the run.
  write_file(dir + "/answers.txt", "# the help box\n1\nY\nset x 1\n");
  Outcome r = run({"--ui", "script:" + dir + "/answers.txt", "call", "HHH"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("kasa: 2 scripted answers were not used: \"Y\", \"set x 1\""), std::string::npos) << r.out;
  // Exactly the one needed answer lets the run pass.
  write_file(dir + "/answers.txt", "1\n");
  r = run({"--ui", "script:" + dir + "/answers.txt", "call", "HHH"});
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
