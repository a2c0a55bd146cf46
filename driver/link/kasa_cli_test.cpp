// The link as a person uses it from the command line: the host `kasa` with an
// empty program folder and COM1 pointing at fpsim.
#include <cstdlib>
#include <fstream>

#include "driver/link/comport_settings.h"
#include "testing/link_fixture.h"
#include "testing/run_program.h"

namespace {

using driver::link::testing::ProgramFolderFixture;

class KasaCommandLine : public ProgramFolderFixture {
 protected:
  static std::string kasa() {
    const char* bin = std::getenv("KASA_BIN");
    return std::string(bin != nullptr ? bin : ".") + "/kasa";
  }
};

TEST_F(KasaCommandLine, OneExchangeFromAnEmptyFolder) {
  fpsim::Harness sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  testkit::RunResult r =
      testkit::run({kasa(), "--set", "nBrojac=32", "--show", "cDataString", "--show", "cStatusString", "--show",
                    "cFP_greska", "call", "FP550_PROTOCOL", "\"J\"", "\"X\"", "\"STATUS\"", ".T."},
                   {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim.pty_path()}, .working_dir = dir_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind(".T.\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("cDataString = \"\"\n"), std::string::npos) << r.out;
  // The default model answers within 25 ms; on a machine too busy for that
  // the exchange still went out and "PRN" is the honest report.
  bool answered = r.out.find("cFP_greska = \"OK\"\n") != std::string::npos;
  bool silent = r.out.find("cFP_greska = \"PRN\"\n") != std::string::npos;
  EXPECT_TRUE(answered || silent) << r.out;
  if (answered) {
    // 80 80 80 88 80 BA: a fiscalised device in sales mode (0x88 is no
    // Windows-1250 character, so it is shown escaped).
    EXPECT_NE(r.out.find("cStatusString = \"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\\x88\xE2\x82\xAC\xC5\x9F\"\n"),
              std::string::npos)
        << r.out;
  }
  EXPECT_EQ(sim.received(), std::vector<std::string>{"\x01\x25\x21\x4A\x58\x05\x30\x30\x3E\x3D\x03"});
  EXPECT_EQ(read("ComPort.INI"), driver::link::default_comport_text());
}

TEST_F(KasaCommandLine, APortThatCannotBeOpenedEndsWithStatus3) {
  write("answers.txt", "1\n");
  testkit::RunResult r =
      testkit::run({kasa(), "--ui", "script:" + file("answers.txt"), "call", "OTVORIPORT"},
                   {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + dir_ + "/no-such-tty"}, .working_dir = dir_});
  EXPECT_EQ(r.status, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("Error opening COM port 1"), std::string::npos) << r.err;
}

// The frames fpsim received, by command byte.
std::vector<int> commands(const fpsim::Harness& sim) {
  std::vector<int> out;
  for (const std::string& f : sim.received())
    if (f.size() > 3) out.push_back(static_cast<unsigned char>(f[3]));
  return out;
}

// A number where a text belongs: the error box names the function, the call
// gives NIL having sent nothing, no further line runs, and the status is 4,
// whether or not the box finds an answer.
TEST_F(KasaCommandLine, AnArgumentOfTheWrongKindEndsTheRunWithStatus4) {
  write("sale.kasa",
        "OTVORIPORT()\n"
        "FP550_STAMPAJ_FISKALNI(\"+\", 101, 2)\n"
        "FP550_CUTTER()\n");
  write("answers.txt", "1\n");
  for (const char* ui : {"script:answers.txt", "none"}) {
    SCOPED_TRACE(ui);
    fpsim::Harness sim;
    ASSERT_TRUE(sim.ok()) << sim.error();
    testkit::RunResult r =
        testkit::run({kasa(), "--ui", ui, "run", "sale.kasa"},
                     {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim.pty_path()}, .working_dir = dir_});
    EXPECT_EQ(r.status, 4) << r.out << r.err;
    EXPECT_EQ(r.out, ".T.\nNIL\n");
    EXPECT_NE(r.err.find("GRE\xC5\xA0KA U PROGRAMU"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Funkcija: FP550_STAMPAJ_FISKALNI"), std::string::npos) << r.err;
    EXPECT_EQ(commands(sim), std::vector<int>{}) << r.err;
  }
}

// The lines of a non-fiscal receipt must be texts, each of them: anything
// else stops the call before a frame goes out.
TEST_F(KasaCommandLine, ALineThatIsNoTextIsRefusedAtTheBoundary) {
  write("bon.kasa", "FP550_NEFISKALNI_BON({1, 2.5, .T., NIL, {\"x\"}, 0d20240101})\nFP550_CUTTER()\n");
  fpsim::Harness sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  testkit::RunResult r =
      testkit::run({kasa(), "--ui", "none", "run", "bon.kasa"},
                   {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim.pty_path()}, .working_dir = dir_});
  EXPECT_EQ(r.status, 4) << r.out << r.err;
  EXPECT_NE(r.err.find("Funkcija: FP550_NEFISKALNI_BON"), std::string::npos) << r.err;
  EXPECT_EQ(commands(sim), std::vector<int>{}) << r.err;
}

// An answer that fits nothing on the box stops the run as a missing one does:
// the answer and the box are named, nothing more reaches the device.
TEST_F(KasaCommandLine, AnAnswerThatFitsNothingStopsTheRun) {
  write("demo.kasa", "FP550_NEFISKALNI_TEST(0)\nFP550_CUTTER()\n");
  write("answers.txt", "7\n1\n1\n");
  fpsim::Harness sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  testkit::RunResult r =
      testkit::run({kasa(), "--ui", "script:" + file("answers.txt"), "run", "demo.kasa"},
                   {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim.pty_path()}, .working_dir = dir_});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("answer \"7\" fits nothing on"), std::string::npos) << r.err;
  EXPECT_EQ(commands(sim), std::vector<int>{}) << r.err;
}

}  // namespace
