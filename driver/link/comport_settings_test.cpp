/*
 * Exercises the serial-settings exports against real files in the program folder that
 * ProgramFolderFixture provides. Each test calls an export through rt::invoke, then checks the
 * nine public variables, the INI texts read back and any error boxes shown. loaded() flattens the
 * variables into one line, so a whole load is checked by one expectation. The tests that write
 * settings call UCITAJPORT first, because it declares the variables and creates the default
 * ComPort.INI that the writers then edit.
 */
#include "driver/link/comport_settings.h"

#include "testing/files.h"
#include "testing/link_fixture.h"
#include "runtime/exports.h"

namespace {

using driver::link::testing::ProgramFolderFixture;
using namespace driver::link;

// The default file as the settings start-up writes it: the one golden copy,
// held with the settings units' tests.
std::string default_text() {
  // Compared byte for byte, CR LF line ends included, so any drift in default_comport_text() fails
  // the first test.
  return testkit::slurp(testkit::source_file("settings/store/testdata/comport_default.ini"));
}

class ComPortSettings : public ProgramFolderFixture {
 protected:
  // The nine variables as one line, for compact comparisons.
  static std::string loaded() {
    std::string out;
    // The names follow the header's order, which is also the order of the expected strings.
    for (const char* name :
         {"nComPort", "nBaudRate", "cParity", "nDataBits", "nStopBits", "lUseCrc", "tajming", "tajmine", "fp"}) {
      rt::Value v = rt::vars::get(name);
      if (!out.empty()) out += ' ';
      // Numbers go through long, so 19200 prints as "19200" rather than to_string(double)'s
      // "19200.000000".
      if (v.is_number())
        out += std::to_string(static_cast<long>(v.as_number()));
      else if (v.is_logical())
        out += v.as_logical() ? ".T." : ".F.";
      else if (v.is_text())
        out += '"' + v.as_text() + '"';
      else
        out += "?";
    }
    return out;
  }
  // The result is dropped; tests that check for NIL call rt::invoke directly.
  static void call(rt::ExportFn fn, rt::Args args = {}) { rt::invoke(fn, args); }
};

TEST_F(ComPortSettings, AMissingFileIsCreatedWithTheDefaultText) {
  // No file exists yet: the load writes the default file and leaves every variable at its initial
  // value.
  call(&UCITAJPORT);
  EXPECT_EQ(read("ComPort.INI"), default_text());
  EXPECT_EQ(loaded(), "1 19200 \"N\" 8 1 .F. 25 5 \"POST\"");
  // A second load leaves the file as it is.
  call(&UCITAJPORT, {rt::Value("DP35")});
  EXPECT_EQ(read("ComPort.INI"), default_text());
}

TEST_F(ComPortSettings, TheModelInUseSelectsItsSection) {
  struct Case {
    const char* model;
    const char* expect;
  } cases[] = {
      {"DP35", "1 38400 \"N\" 8 1 .F. 100 5 \"DP35\""},
      {"FP600", "1 57600 \"N\" 8 1 .F. 15 5 \"FP600\""},
      {"GP100", "3 19200 \"N\" 8 1 .F. 25 5 \"GP100\""},
      // No section: every key keeps its initial value and nothing is written.
      {"BINGO", "1 19200 \"N\" 8 1 .F. 25 5 \"BINGO\""},
  };
  // Creates the default file, whose model sections the cases then select.
  call(&UCITAJPORT);
  for (const Case& c : cases) {
    // UPISIFP only records cfp and leaves the variables alone, so the snapshot is taken after it.
    call(&UPISIFP, {rt::Value(c.model)});
    std::string before = read("ComPort.INI");
    // fp is reset before each load, so the model in the expected line can only come from [FP] cfp
    // and not from the previous case.
    rt::vars::set_public("fp", rt::Value("POST"));
    call(&UCITAJPORT);
    EXPECT_EQ(loaded(), c.expect) << c.model;
    // Even BINGO, which has no section, must leave the file exactly as it was.
    EXPECT_EQ(read("ComPort.INI"), before) << c.model;
  }
}

TEST_F(ComPortSettings, HandWrittenFilesAreReadAsTheyStand) {
  struct Case {
    const char* name;
    std::string text;
    const char* expect;
  } cases[] = {
      {"a section missing keys keeps the rest", "[FP]\r\ncfp=FP550\r\n[FP550]\r\nnBaudRate=57600\r\n",
       "1 57600 \"N\" 8 1 .F. 25 5 \"FP550\""},
      {"blanks, true CRC, other parity, lower-case names",
       "[fp]\ncfp = DP55 \n[dp55]\nncomport= 2 \nnBaudRate = 28800\ncParity=E\nlUseCrc=1\ntajming=abc\n",
       "2 28800 \"E\" 8 1 .T. 25 5 \"DP55\""},
      {"no [FP] section", "[POST]\r\nnComPort=4\r\n", "1 19200 \"N\" 8 1 .F. 25 5 \"\""},
  };
  for (const Case& c : cases) {
    write("ComPort.INI", c.text);
    call(&UCITAJPORT);
    EXPECT_EQ(loaded(), c.expect) << c.name;
    EXPECT_EQ(read("ComPort.INI"), c.text) << c.name;
  }
}

// A read time-out that would leave the read no quiet time loads as the
// initial one; the file keeps what it holds. Long ones up to 999 ms stand.
TEST_F(ComPortSettings, TimingsThatWouldMakeTheLinkDeafLoadAsTheInitialOnes) {
  struct Case {
    const char* stored;
    int tajming, tajmine;
  } cases[] = {
      {"", 25, 5},      {"0", 25, 5},       {"-5", 25, 5},   {"abc", 25, 5},   {"12x", 25, 5},
      {"2.5", 25, 5},   {"0.4", 25, 5},     {"1000", 25, 5}, {"99999999999", 25, 5},
      {" 40 ", 40, 40}, {"40.00", 40, 40},  {"1", 1, 1},     {"200", 200, 200}, {"201", 201, 201},
      {"999", 999, 999},
  };
  for (const Case& c : cases) {
    // Both keys get the same stored text. " 40 " is trimmed, "40.00" is a whole 40, while "2.5",
    // "0.4", "1000" and "99999999999" fall outside 1..999 and give 25 and 5.
    std::string text = std::string("[FP]\r\ncfp=FP550\r\n[FP550]\r\nnComPort=1\r\ntajming=") + c.stored +
                       "\r\ntajmine=" + c.stored + "\r\n";
    write("ComPort.INI", text);
    call(&UCITAJPORT);
    rt::Value tajming = rt::vars::get("tajming"), tajmine = rt::vars::get("tajmine");
    EXPECT_TRUE(tajming.is_number() && tajmine.is_number()) << c.stored;
    // number_or(-1) makes a non-number read -1, which no expected value equals.
    EXPECT_EQ(tajming.number_or(-1), c.tajming) << '"' << c.stored << '"';
    EXPECT_EQ(tajmine.number_or(-1), c.tajmine) << '"' << c.stored << '"';
    EXPECT_EQ(read("ComPort.INI"), text) << "the file is not rewritten: " << c.stored;
  }
}

TEST_F(ComPortSettings, AFileOfAnyCaseIsTheFile) {
  write("COMPORT.ini", "[FP]\r\ncfp=DP35\r\n[DP35]\r\nnComPort=5\r\n");
  call(&UCITAJPORT);
  EXPECT_EQ(rt::vars::get("nComPort").number_or(0), 5);
  // Reading the exact name gives "<missing>", showing that no default file was created beside the
  // differently cased one.
  EXPECT_EQ(read("ComPort.INI"), "<missing>");
}

TEST_F(ComPortSettings, UpisifpRecordsTheModelInBothFiles) {
  call(&UCITAJPORT);
  struct Case {
    const char* name;
    rt::Args args;
    std::string cfp;
    std::string display;
  } cases[] = {
      {"no argument", {}, "GP550", "GP550 fiskalni printer"},
      {"blanks around", {rt::Value("  FP600 ")}, "FP600", "FP600 fiskalni printer"},
      {"not in the table", {rt::Value("XYZ")}, "XYZ", "FP600 fiskalni printer"},
      {"BINGO", {rt::Value("BINGO")}, "BINGO", "BINGO Plus fiskalna kasa"},
      {"case counts", {rt::Value("dp35")}, "dp35", "BINGO Plus fiskalna kasa"},
  };
  for (const Case& c : cases) {
    // nComPort is set to 7 before each call, which shows that UPISIFP neither loads nor resets the
    // settings.
    rt::vars::set_public("nComPort", rt::Value(7));
    call(&UPISIFP, c.args);
    EXPECT_EQ(rt::vars::get("nComPort").number_or(0), 7) << c.name;
    std::string kasa = read("KASA.INI");
    std::string com = read("ComPort.INI");
    // The trailing CR LF stops a longer code such as "FP6000" from matching.
    EXPECT_NE(com.find("cfp=" + c.cfp + "\r\n"), std::string::npos) << c.name;
    EXPECT_NE(kasa.find("cFP=" + c.cfp + "\r\n"), std::string::npos) << c.name;
    // "XYZ" and the lower-case "dp35" are not in the table, so cFiskalni_Printer keeps the
    // previous case's name.
    EXPECT_NE(kasa.find("cFiskalni_Printer=" + c.display + "\r\n"), std::string::npos) << c.name;
  }
  EXPECT_EQ(read("ComPort.INI").find("[XYZ]"), std::string::npos);
}

TEST_F(ComPortSettings, UpisiportWritesTheCurrentSettingsUnderAModel) {
  call(&UCITAJPORT);
  rt::vars::set_public("nComPort", rt::Value(2));
  rt::vars::set_public("nBaudRate", rt::Value(28800));
  rt::vars::set_public("lUseCrc", rt::Value(true));
  rt::vars::set_public("tajming", rt::Value(60));
  // With no argument the model is GP550, and the eight keys are written in a fixed order with
  // lUseCrc as 1.
  call(&UPISIPORT);
  std::string com = read("ComPort.INI");
  EXPECT_NE(com.find("cfp=GP550\r\n"), std::string::npos);
  EXPECT_NE(com.find("[GP550]\r\nnComPort=2\r\nnBaudRate=28800\r\ncParity=N\r\nnDataBits=8\r\nnStopBits=1\r\n"
                     "lUseCrc=1\r\ntajming=60\r\ntajmine=5\r\n"),
            std::string::npos);
  // cfp is now GP550, so the reload reads back the section just written.
  call(&UCITAJPORT);
  EXPECT_EQ(loaded(), "2 28800 \"N\" 8 1 .T. 60 5 \"GP550\"");

  // A new code gets a section of its own, appended at the end.
  call(&UPISIPORT, {rt::Value("NEW")});
  std::string after = read("ComPort.INI");
  EXPECT_GT(after.find("[NEW]"), after.find("[DP35]"));
  EXPECT_NE(after.find("[NEW]\r\nnComPort=2\r\n"), std::string::npos);
  // A code that cannot name a section writes no section, and says so.
  script({"1"});
  call(&UPISIPORT, {rt::Value("A]B")});
  EXPECT_EQ(read("ComPort.INI").find("[A]B]"), std::string::npos);
  ASSERT_EQ(boxes().size(), 1u);
  // The [FP] cfp write went through; the first key that failed is the section's nComPort.
  EXPECT_EQ(boxes()[0].lines, (std::vector<std::string>{"Upis u ComPort.INI nije uspeo:", "[A]B] nComPort"}));
}

// Files that refuse the settings: the box names the file and the first key
// not written, the keys after it are not tried, and the result stays NIL.
TEST_F(ComPortSettings, WritesTheFilesRefuseAreReported) {
  call(&UCITAJPORT);
  // Creates KASA.INI so that it exists to be locked.
  write("KASA.INI", "[PRINTER_CFG]\r\ncFP=POST\r\n");
  struct Case {
    const char* name;
    const char* locked;  // the file made read-only
    rt::ExportFn fn;
    std::vector<std::string> lines;
  } cases[] = {
      {"UPISIPORT, ComPort.INI", "ComPort.INI", &UPISIPORT, {"Upis u ComPort.INI nije uspeo:", "[FP] cfp"}},
      {"UPISIFP, ComPort.INI", "ComPort.INI", &UPISIFP, {"Upis u ComPort.INI nije uspeo:", "[FP] cfp"}},
      {"UPISIFP, KASA.INI", "KASA.INI", &UPISIFP, {"Upis u KASA.INI nije uspeo:", "[PRINTER_CFG] cFP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = read(c.locked);
    // Leaves only the owner's read permission, which makes the file read-only.
    std::filesystem::permissions(file(c.locked), std::filesystem::perms::owner_read);
    script({"1"});
    EXPECT_TRUE(rt::invoke(c.fn, {rt::Value("FP600")}).is_nil());
    // Write permission is restored before the assertions, so a fatal failure cannot leave a locked
    // file for later cases or cleanup.
    std::filesystem::permissions(file(c.locked), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The refused write left the file exactly as it was before the call.
    EXPECT_EQ(read(c.locked), before);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines, c.lines);
  }
}

TEST_F(ComPortSettings, GdeExeIsTheProgramFolder) {
  // Emptied first, so the next check proves that GDE__EXE assigns App_Folder_Exe.
  rt::vars::set_public("App_Folder_Exe", rt::Value(""));
  EXPECT_EQ(rt::invoke(&GDE__EXE, {}).as_text(), dir_);
  EXPECT_EQ(rt::vars::get("App_Folder_Exe").text_or(""), dir_);
  // A folder named with a trailing separator is given without it.
  for (const std::string& named : {dir_ + "/", dir_ + "//"}) {
    rt::set_program_dir(named);
    EXPECT_EQ(rt::invoke(&GDE__EXE, {}).as_text(), dir_) << named;
  }
  // Restores the program folder for the tests that follow.
  rt::set_program_dir(dir_);
}

}  // namespace
