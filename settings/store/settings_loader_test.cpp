/*
 * Tests loading KASA.INI through KASA_INI_UCITAJ, INI_OTVORI, DUZINA_REDA_NEFISKALNOG_ISECKA and
 * operator_password. Each test writes a KASA.INI, usually the factory test file with single lines
 * edited by the fixture helpers, then calls the entry point. It then checks the named variables,
 * the KASA.DBF mirror and the boxes the fixture recorded through seen().
 */
#include "settings/store/settings_loader.h"

#include <filesystem>

#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/operator_password.h"
#include "testing/store_fixture.h"
#include "settings/tini_file.h"
#include "testing/status_checks.h"

namespace settings::store {
namespace {

using testing::Seen;
using testing::slurp;
using testing::spit;
using testing::testdata;

// The helpers edit KASA.INI as raw text with CRLF line ends, so the factory test file must use
// CRLF throughout and end its last line with one.
class LoaderTest : public testing::StoreTest {
 protected:
  void use_factory_file() { spit(kasa_ini(), testdata("kasa_ini_factory.ini")); }
  // A factory KASA.INI with one key's line replaced (or removed, with an
  // empty replacement).
  void factory_with(const std::string& key, const std::string& line) {
    use_factory_file();
    set_line(key, line);
  }
  // The current KASA.INI with one key's line replaced or removed.
  void set_line(const std::string& key, const std::string& line) {
    std::string text = slurp(kasa_ini());
    // The search needs a preceding line break and the "=", so a key on the very first line is not
    // found. It also keeps FISKALNI_PRINTER_DISPLAY from matching the
    // FISKALNI_PRINTER_DISPLAY_ZBIR line.
    size_t at = text.find("\r\n" + key + "=");
    EXPECT_NE(at, std::string::npos) << key;
    size_t end = text.find("\r\n", at + 2);
    // Replaces from the key's first byte through its trailing CRLF. For example "cFP=POST\r\n"
    // becomes "cFP=GP550\r\n", or vanishes when line is empty, which drops the key from the file.
    text.replace(at + 2, end + 2 - (at + 2), line.empty() ? "" : line + "\r\n");
    spit(kasa_ini(), text);
  }
  // Inserts a line right after a section header.
  void add_to_section(const std::string& section, const std::string& line) {
    std::string text = slurp(kasa_ini());
    size_t at = text.find("[" + section + "]\r\n");
    ASSERT_NE(at, std::string::npos);
    // Skips "[", the name, "]" and CRLF, which is size plus 4 bytes; for KASA_CFG that is 12 bytes
    // past the bracket.
    text.insert(at + section.size() + 4, line + "\r\n");
    spit(kasa_ini(), text);
  }
  // The value of a KASA.DBF field in the first record, through the engine.
  rt::Value mirror(const char* field) {
    // KeepSelection restores the caller's selected work area on return, and the table is opened
    // shared and read-only in a fresh area, so a test's own open areas stay as they were.
    tables::KeepSelection keep;
    tables::UseOptions opt;
    opt.new_area = true;
    opt.read_only = true;
    opt.exclusive = false;
    EXPECT_TRUE(tables::use("KASA.DBF", opt).ok());
    rt::Value v = tables::field_get(field);
    EXPECT_OK(tables::close_area());
    return v;
  }
};

TEST_F(LoaderTest, FactoryFileGivesTheVariables) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  EXPECT_TRUE(call(&KASA_INI_UCITAJ).is_nil());

  const struct {
    const char* name;
    rt::Value value;
  } expected[] = {
      {"cFiskalni_Printer", "POS printer termalni"},
      {"fp", "POST"},
      {"cLokacija_Prijema", "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"},
      {"cLokacija_Slanja", "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"},
      {"cObjekat_Kase", "11"},
      {"cBroj_Kase", "11"},
      {"cModFP", "prodaja iz racunara"},
      {"cStampaRacunaKupcu", "printer nefiskalni"},
      {"FISKALNI_PRINTER_DISPLAY", "0"},
      {"fpdisplay", "Prikaz artikla na displeju OFF"},
      {"FISKALNI_PRINTER_DISPLAY_ZBIR", "0"},
      {"fpdisplayZbir", "Prikaz zbira na displeju OFF"},
      {"datum_rada_kase_auto", 0},
      {"datum_rada_kase", 0},
      {"fiskalni_printer_dialog", false},
      {"ModFP", 1},
      {"ModZaliha", 0},
      {"Radsaracunom", 0},
      {"Radsakupcima", 0},
      {"Upis_Kolicine", 1},
      {"ModRada", "1"},
      {"Fiskalni_Printer", "1"},
      {"Preskok_redova", 0},
      {"FiokaPin", "5"},
      {"TipStampe", "1"},
      {"TipRacuna", "1"},
  };
  for (const auto& e : expected) EXPECT_EQ(var(e.name), e.value) << e.name;
  // The load may emit one tone and nothing else; no box is allowed.
  EXPECT_TRUE(seen().empty() || seen() == std::vector<Seen>{tone("2000")});
  // The load made the missing KASA.DBF and mirrored the settings into it.
  EXPECT_EQ(mirror("PRINTER_"), rt::Value("1"));
  EXPECT_EQ(mirror("LOOBJEKT_"), rt::Value("11"));
}

// Each case starts a fresh fixture and edits one line. The device names show the printer match is
// case-sensitive, and "11" shows that only exactly "1" turns the display text ON. An empty
// replacement removes FISKALNI_PRINTER_DISPLAY, so the variable still reads "0".
TEST_F(LoaderTest, KeysOfTheFileReachTheirVariables) {
  const struct {
    const char* key;
    const char* line;
    const char* variable;
    rt::Value value;
  } cases[] = {
      {"cModFP", "cModFP=", "ModFP", 2},
      {"cModRada", "cModRada=", "ModRada", "2"},
      {"cUpis_Kolicine", "cUpis_Kolicine=", "Upis_Kolicine", 0},
      {"cModZaliha", "cModZaliha=", "ModZaliha", 1},
      {"cFiskalni_Printer", "cFiskalni_Printer=GP100 fiskalna kasa", "Fiskalni_Printer", "9"},
      {"cFiskalni_Printer", "cFiskalni_Printer=gp100 fiskalna kasa", "Fiskalni_Printer", "0"},
      {"cPreskok_Redova", "cPreskok_Redova=3 - preskok redova", "Preskok_redova", 3},
      {"cPreskok_Redova", "cPreskok_Redova=", "Preskok_redova", 0},
      {"FISKALNI_PRINTER_DISPLAY", "FISKALNI_PRINTER_DISPLAY=1", "fpdisplay", "Prikaz artikla na displeju ON"},
      {"FISKALNI_PRINTER_DISPLAY", "FISKALNI_PRINTER_DISPLAY=11", "fpdisplay", "Prikaz artikla na displeju OFF"},
      {"FISKALNI_PRINTER_DISPLAY", "", "FISKALNI_PRINTER_DISPLAY", "0"},
      {"FISKALNI_PRINTER_DISPLAY_ZBIR", "FISKALNI_PRINTER_DISPLAY_ZBIR=1", "fpdisplayZbir",
       "Prikaz zbira na displeju ON"},
      {"cFP", "cFP=", "fp", ""},
  };
  for (const auto& c : cases) {
    start_again();
    factory_with(c.key, c.line);
    call(&KASA_INI_UCITAJ);
    EXPECT_EQ(var(c.variable), c.value) << c.line;
  }
}

TEST_F(LoaderTest, TypedKeysAndTheLogicalRead) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  add_to_section("KASA_CFG", "datum_rada_kase_auto=2");
  add_to_section("KASA_CFG", "datum_rada_kase=1");
  // The file spells the key in capitals while the variable is lowercase, and ReadBool turns the
  // value 2 into true.
  add_to_section("PRINTER_CFG", "FISKALNI_PRINTER_DIALOG=2");
  call(&KASA_INI_UCITAJ);
  EXPECT_EQ(var("datum_rada_kase_auto"), rt::Value(2));
  EXPECT_EQ(var("datum_rada_kase"), rt::Value(1));
  EXPECT_EQ(var("fiskalni_printer_dialog"), rt::Value(true));
}

// A removed cStampaRacunaKupcu is written back with its factory text at the end of its section,
// just before [EPSON_CFG]. A removed display key gets "0" only in the variable, never in the file.
TEST_F(LoaderTest, MissingBillPrinterIsWrittenBackDisplayKeysAreNot) {
  factory_with("cStampaRacunaKupcu", "");
  set_line("FISKALNI_PRINTER_DISPLAY", "");
  call(&KASA_INI_UCITAJ);
  EXPECT_EQ(var("cStampaRacunaKupcu").text_or("?"), "printer nefiskalni");
  const std::string text = slurp(kasa_ini());
  EXPECT_NE(text.find("cUpis_Kolicine=ima upisa kolicine posle skenera\r\ncStampaRacunaKupcu=printer nefiskalni\r\n"
                      "[EPSON_CFG]"),
            std::string::npos);
  EXPECT_EQ(text.find("FISKALNI_PRINTER_DISPLAY="), std::string::npos);
  EXPECT_EQ(var("FISKALNI_PRINTER_DISPLAY").text_or("?"), "0");
}

TEST_F(LoaderTest, MissingFileChangesNothing) {
  rt::vars::set_public("fp", "DP35");
  // Supplies the reply to the single error box expected. After the failure, the older fp survives,
  // ModFP is never created and no KASA.DBF appears.
  script({"1"});
  EXPECT_EQ(call(&KASA_INI_UCITAJ), rt::Value(false));
  EXPECT_EQ(var("fp").text_or("?"), "DP35");
  EXPECT_FALSE(rt::vars::exists("ModFP"));
  EXPECT_FALSE(std::filesystem::exists(kasa_dbf()));
  EXPECT_EQ(seen(),
            (std::vector<Seen>{{"box", "error", "KASA.INI", {"INI fajl", kasa_ini().string(), "NE POSTOJI."}}}));
}

// A load that has to make KASA.DBF still leaves the variables and the mirror
// as KASA.INI says, not at the new table's defaults.
TEST_F(LoaderTest, FirstLoadInANewDataFolderFollowsTheFile) {
  // With no KASA.DBF yet, KASA_INIT runs inside the load. These checks prove its default values
  // are overwritten by the file's codes, in both the variables and the mirror (OP9_ holds ModFP as
  // the number 2).
  factory_with("cModRada", "cModRada=restoranski mod rada");
  set_line("cModFP", "cModFP=prodaja iz printera");
  set_line("cObjekat_Kase", "cObjekat_Kase=05");
  call(&KASA_INI_UCITAJ);
  EXPECT_EQ(var("ModRada").text_or("?"), "2");
  EXPECT_EQ(var("ModFP").number_or(-1), 2);
  EXPECT_EQ(mirror("MODRADA_"), rt::Value("2"));
  EXPECT_EQ(mirror("OP9_"), rt::Value(2.0));
  EXPECT_EQ(mirror("LOOBJEKT_"), rt::Value("05"));
}

// An empty KASA.DBF gets one record appended by the first load. A second record is then added by
// hand. The next load must rewrite only record 1, cutting the 80-byte folder path to the 70 bytes
// of LOPRIJEM_, and leave record 2's "77" alone.
TEST_F(LoaderTest, MirrorWritesTheFirstRecordOnly) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", kasa_dbf_fields()).ok());
  call(&KASA_INI_UCITAJ);
  {
    tables::UseOptions opt;
    ASSERT_TRUE(tables::use("KASA.DBF", opt).ok());
    EXPECT_EQ(tables::reccount(), 1u);  // appended to the empty table
    ASSERT_TRUE(tables::append_blank().ok());
    ASSERT_TRUE(tables::replace("LOOBJEKT_", "77").ok());
    EXPECT_OK(tables::close_area());
  }
  set_line("cObjekat_Kase", "cObjekat_Kase=05");
  set_line("cLokacija_Prijema", "cLokacija_Prijema=" + std::string(80, 'x'));
  call(&KASA_INI_UCITAJ);
  tables::UseOptions opt;
  ASSERT_TRUE(tables::use("KASA.DBF", opt).ok());
  EXPECT_EQ(tables::reccount(), 2u);
  EXPECT_EQ(tables::field_get("LOOBJEKT_"), rt::Value("05"));
  EXPECT_EQ(tables::field_get("LOPRIJEM_"), rt::Value(std::string(70, 'x')));
  ASSERT_TRUE(tables::go_to(2).ok());
  EXPECT_EQ(tables::field_get("LOOBJEKT_"), rt::Value("77"));
  EXPECT_OK(tables::close_area());
}

TEST_F(LoaderTest, BusyMirrorIsSkippedSilently) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  call(&KASA_INI_UCITAJ);
  const std::string bytes = slurp(kasa_dbf());
  factory_with("cModRada", "cModRada=restoranski mod rada");
  // Area 9 holds KASA.DBF open shared while area 5 is selected. With no scripted replies, the load
  // must still publish ModRada, leave the table's bytes unchanged, reselect area 5 and show no
  // box.
  tables::select_area(9);
  tables::UseOptions shared;
  shared.exclusive = false;
  ASSERT_TRUE(tables::use("KASA.DBF", shared).ok());
  tables::select_area(5);
  script({});

  EXPECT_TRUE(call(&KASA_INI_UCITAJ).is_nil());
  EXPECT_EQ(var("ModRada").text_or("?"), "2");
  EXPECT_EQ(slurp(kasa_dbf()), bytes);
  EXPECT_EQ(tables::current_area(), 5);
  EXPECT_TRUE(seen().empty());
}

TEST_F(LoaderTest, SummaryOfTheFactorySettings) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  // Creates KASA.DBF first so the only interaction recorded is the summary box itself.
  call(&KASA_INIT);
  script({"1"});
  call(&KASA_INI_UCITAJ, {1});

  const std::string golden = testdata("summary_factory.txt");
  std::vector<std::string> lines;
  // Splits on '\n'; text after the last newline is not taken, so the golden file must end with
  // one.
  for (size_t start = 0, end; (end = golden.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(golden.substr(start, end - start));
  ASSERT_EQ(lines.size(), 27u);
  const std::vector<Seen> s = seen();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].kind, "choice");
  EXPECT_EQ(s[0].title, "KASA::KONFIGURACIJA I PODEŠAVANJE KASE ZA RAD"_w);
  EXPECT_EQ(s[0].detail, "buttons style=C colour=R");
  EXPECT_EQ(fe().log()[0].buttons, (std::vector<std::string>{"   OK   "}));
  ASSERT_EQ(s[0].lines.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(s[0].lines[i], lines[i]) << "line " << i + 1;
}

// Indexes 8, 14 and 15 are the full-bill line, the manual-date line and the printer-date line.
// Each flag begins at byte 65 after the padding, so a nonzero cStampaRacunaUgostitelja gives NE
// and datum_rada_kase=2 gives DA.
TEST_F(LoaderTest, SummaryFlagsFollowTheSettings) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  add_to_section("KASA_CFG", "cStampaRacunaUgostitelja=1");
  add_to_section("KASA_CFG", "datum_rada_kase=2");
  script({"1"});
  call(&KASA_INI_UCITAJ, {1});
  const std::vector<std::string>& lines = fe().log().back().lines;
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[8].substr(65), " NE");
  EXPECT_EQ(lines[14].substr(65), " DA");
  EXPECT_EQ(lines[15].substr(65), " NE");
}

TEST_F(LoaderTest, IniOtvoriFillsTheCallersIniFile) {
  spit(kasa_ini(), testdata("kasa_ini_factory.ini"));
  // A private IniFile in a frame stands in for a dialog's own variable; INI_OTVORI must fill that
  // one, which rt::vars::get then returns.
  rt::vars::PrivateFrame dialog;
  rt::vars::declare_private("IniFile");
  EXPECT_EQ(call(&INI_OTVORI, {rt::Value()}), rt::Value(true));
  TIniFile* ini = as_tinifile(rt::vars::get("IniFile"));
  ASSERT_NE(ini, nullptr);
  EXPECT_EQ(ini->ReadString("PRINTER_CFG", "cFP"), "POST");

  std::filesystem::remove(kasa_ini());
  script({"1"});
  EXPECT_EQ(call(&INI_OTVORI), rt::Value(false));
  EXPECT_EQ(seen(),
            (std::vector<Seen>{{"box", "error", "KASA.INI", {"INI fajl", kasa_ini().string(), "NE POSTOJI."}}}));
}

TEST_F(LoaderTest, ReceiptLineWidthReadsTheDeviceCode) {
  const struct {
    const char* line;
    int width;
  } cases[] = {{"cFP=GP550", 30}, {"cFP=GP350", 20}, {"cFP=POST", 40}, {"cFP=DP55", 30}, {"", 30}};
  for (const auto& c : cases) {
    factory_with("cFP", c.line);
    rt::vars::set_public("fp", "old");
    EXPECT_EQ(call(&DUZINA_REDA_NEFISKALNOG_ISECKA), rt::Value(c.width)) << c.line;
    EXPECT_EQ(var("fp").text_or("?"), std::string(c.line).substr(std::string(c.line).empty() ? 0 : 4));
  }
}

TEST_F(LoaderTest, OperatorPasswordIsASettingWithTheDevicesDefault) {
  // The created factory file has no password key, and a value of spaces also falls back to the
  // device default.
  call(&KASA_INI_KREIRAJ);
  EXPECT_EQ(slurp(kasa_ini()).find("lozinka"), std::string::npos);
  EXPECT_EQ(operator_password(), "4826");
  add_to_section("PRINTER_CFG", "lozinka_operatera=  ");
  EXPECT_EQ(operator_password(), "4826");
  // Replaces another key's line to place the password key in the file; the following load must not
  // publish it under either name.
  factory_with("FISKALNI_PRINTER_DISPLAY_ZBIR", "lozinka_operatera=7391");
  EXPECT_EQ(operator_password(), "7391");
  call(&KASA_INI_UCITAJ);
  for (const char* name : {"lozinka_operatera", "cLozinka"}) EXPECT_FALSE(rt::vars::exists(name));
}

}  // namespace
}  // namespace settings::store
