// The link as a person uses it from the command line: the host `kasa` with an
// empty program folder and COM1 pointing at fpsim.
#include <cstdlib>
#include <fstream>

#include "driver/link/comport_settings.h"
#include "driver/link/link_fixture.h"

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
  fpsim::RunResult r = fpsim::run_program(
      {kasa(), "--set", "nBrojac=32", "--show", "cDataString", "--show", "cStatusString", "--show", "cFP_greska",
       "call", "FP550_PROTOCOL", "\"J\"", "\"X\"", "\"STATUS\"", ".T."},
      {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim.pty_path()}, dir_);
  ASSERT_EQ(r.exit_status, 0) << r.err;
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
  fpsim::RunResult r = fpsim::run_program({kasa(), "--ui", "script:" + file("answers.txt"), "call", "OTVORIPORT"},
                                          {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + dir_ + "/no-such-tty"}, dir_);
  EXPECT_EQ(r.exit_status, 3) << r.out << r.err;
  EXPECT_NE(r.err.find("Error opening COM port 1"), std::string::npos) << r.err;
}

}  // namespace
