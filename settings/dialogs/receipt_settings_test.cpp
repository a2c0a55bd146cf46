#include "settings/dialogs/receipt_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "settings/dialogs/dialog_fixture.h"
#include "testing/files.h"

namespace settings::dialogs {
namespace {

using testing::DialogTest;
using testing::slurp;

class ReceiptSettingsTest : public DialogTest {
 protected:
  std::set<std::string> files_in(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
};

struct ReceiptRow {
  const char* name;
  const char* section;
  const char* key;
  const char* variable;
  rt::Value value1, value2;  // the settings variable after radio 1 / 2
  const char* stored1;       // the key's text after radio 1 / 2
  const char* stored2;
  int factory_radio;  // the radio a first-created KASA.INI opens on
  const char* help_title;
  const char* style;
  size_t help_lines;
};

const ReceiptRow kReceiptRows[] = {
    {"ZABRANI_BRISANJE", "PRINTER_CFG", "ZABRANI_BRISANJE", "ZABRANI_BRISANJE", rt::Value(false), rt::Value(true), "0",
     "1", 1, "ZABRANA BRISANJA RAČUNA ZA KUPCA", "H", 6},
    {"DIALOG_ARHIVA_NEFISKALNI", "PRINTER_CFG", "DIALOG_ARHIVA_NEFISKALNI", "DIALOG_ARHIVA_NEFISKALNI",
     rt::Value(false), rt::Value(true), "0", "1", 1, "KNJIŽENJE NEFISKALNOG ISEČKA U DNEVNI PAZAR", "H", 20},
    {"DIALOG_ARHIVA_KASABLOK", "PRINTER_CFG", "DIALOG_ARHIVA_KASABLOK", "DIALOG_ARHIVA_KASABLOK", rt::Value(false),
     rt::Value(true), "0", "1", 1, "KNJIŽENJE KASABLOKA U DNEVNI PAZAR", "H", 20},
    {"ARHIVA_NEFISKALNI", "PRINTER_CFG", "ARHIVA_NEFISKALNI", "ARHIVA_NEFISKALNI", rt::Value(false), rt::Value(true),
     "0", "1", 1, "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR", "H", 23},
    {"STAMPA_RACUNA_KUPCU", "KASA_CFG", "cStampaRacunaKupcu", "cStampaRacunaKupcu", rt::Value("printer nefiskalni"),
     rt::Value("printer fiskalni"), "printer nefiskalni", "printer fiskalni", 1,
     "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU", "H", 11},
    {"STAMPA_RACUNA_KUPCU_TIP", "KASA_CFG", "cStampaRacunaKupcuTip", "cStampaRacunaKupcuTip", rt::Value("fk"),
     rt::Value("kasa"), "fk", "kasa", 2, "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME", "H", 9},
    {"STAMPA_RACUNA_UGOSTITELJA", "KASA_CFG", "cStampaRacunaUgostitelja", "nStampaRacunaUgostitelja", rt::Value(0),
     rt::Value(1), "0", "1", 1, "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA", "H", 7},
    {"DATUM_FP2COMPUTER", "KASA_CFG", "datum_rada_kase_auto", "ndatum_rada_kase_auto", rt::Value(1), rt::Value(2), "1",
     "2", 1, "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR", "H", 13},
    {"DATUM_UPIS2COMPUTER", "KASA_CFG", "datum_rada_kase", "ndatum_rada_kase", rt::Value(1), rt::Value(2), "1", "2", 1,
     "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU", "H", 14},
    {"KASA_APOTEKA", "KASA_CFG", "kasa_apoteka", "nKasa_apoteka", rt::Value(0), rt::Value(1), "0", "1", 1,
     "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA", "H", 8},
    {"KASA_RACUNAR", "KASA_CFG", "kasa_racunar", "nKasa_racunar", rt::Value(0), rt::Value(1), "0", "1", 1,
     "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU", "H", 16},
    {"TREMILA_CFG", "DOKUMENTA", "dok_podesi", "nDok_podesi", rt::Value(0), rt::Value(1), "0", "1", 1,
     "PODEŠAVANJE RADA SA DOKUMENTIMA KASE", "H", 16},
    {"KASA_TOUCH_MOD", "KASA_CFG", "KASA", "cKasaT", rt::Value("NOTOUCH"), rt::Value("TOUCH"), "NOTOUCH", "TOUCH", 1,
     "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE", "H", 9},
    {"DIALOG_KUPAC_PLATIO", "SCREEN", "KUPAC_PLATIO", "DIALOG_KUPAC_PLATIO", rt::Value(false), rt::Value(true), "0",
     "1", 1, "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO", "H", 11},
    {"TOTAL___PO_ARTIKLU", "BI", "total_po_artiklu", "total_po_artiklu", rt::Value(false), rt::Value(true), "0", "1", 1,
     "ŠTAMPA FISKALNOG ISEČKA ZBIRNO", "V", 13},
};

using testing::w;

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  lines.push_back(text.substr(start));
  return lines;
}

// A first-created KASA.INI: each dialog opens where its test sends a missing
// key, and closing it unchanged brings the key into the file.
TEST_F(ReceiptSettingsTest, FirstCreatedFileOpensOnTheMissingKeysRadio) {
  for (const ReceiptRow& row : kReceiptRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(run(row.name, {"press OK"}) == rt::Value(true));
    EXPECT_EQ(opened_on(), row.factory_radio);
    EXPECT_EQ(key(row.section, row.key), row.factory_radio == 1 ? row.stored1 : row.stored2);
    EXPECT_EQ(tones(), std::vector<std::string>{"100 Hz"});
  }
  EXPECT_FALSE(std::filesystem::exists(prog() / "kasa_apoteka.cfg"));
  EXPECT_FALSE(std::filesystem::exists(data() / "kasaracunar"));
}

// Each dialog, each radio: the key, the settings variable the host sees
// (the reload leaves it alone, or loads the same value), the inline help
// box, and the radio shown at the next opening.
TEST_F(ReceiptSettingsTest, EachDialogStoresEachRadio) {
  for (const ReceiptRow& row : kReceiptRows) {
    for (int radio : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + " radio " + std::to_string(radio));
      rt::vars::set_public(row.variable, rt::Value("host"));
      run(row.name, {"key F1", "1", "key ALT+" + std::to_string(radio), "key ESC"});
      EXPECT_EQ(key(row.section, row.key), radio == 1 ? row.stored1 : row.stored2);
      EXPECT_TRUE(var(row.variable) == (radio == 1 ? row.value1 : row.value2));
      auto help = help_boxes();
      ASSERT_EQ(help.size(), 1u);
      EXPECT_EQ(help[0]->title, w(row.help_title));
      EXPECT_EQ(help[0]->detail, std::string("read style=") + row.style + " colour=B");
      EXPECT_EQ(help[0]->lines.size(), row.help_lines);
      EXPECT_TRUE(logged(ui::LogEntry::Kind::Flush).empty());
      rt::vars::release(row.variable);

      run(row.name, {"close"});
      EXPECT_EQ(opened_on(), radio);
    }
  }
}

// The fifteen help boxes, byte for byte: title, style and every line of the
// text as testdata/receipt_help_texts.tsv gives them (dialog, title, style,
// text with ";" between lines; UTF-8, tab-separated).
TEST_F(ReceiptSettingsTest, HelpBoxesShowTheirTextsExactly) {
  std::ifstream fixture(testkit::source_file("settings/dialogs/testdata/receipt_help_texts.tsv"),
                        std::ios::binary);
  ASSERT_TRUE(fixture.good());
  size_t entries = 0;
  for (std::string line; std::getline(fixture, line);) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    ASSERT_EQ(fields.size(), 4u) << line;
    SCOPED_TRACE(fields[0]);
    ++entries;
    run(fields[0], {"key F1", "1", "key ESC"});
    auto help = help_boxes();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0]->title, w(fields[1].c_str()));
    EXPECT_EQ(help[0]->detail, "read style=" + fields[2] + " colour=B");
    EXPECT_EQ(help[0]->lines, split(w(fields[3].c_str())));
    EXPECT_EQ(receipt_setting(fields[0])->help_text, w(fields[3].c_str()));
  }
  EXPECT_EQ(entries, 15u);
}

// Values that are neither stored value: the dialogs that test radio 2's value
// (dates, touch) fall to radio 1, the others to radio 2.
TEST_F(ReceiptSettingsTest, UnexpectedValuesPickTheOtherRadio) {
  struct Case {
    const char* name;
    const char* section;
    const char* key;
    const char* stored;
    int radio;
    const char* written;
  };
  const Case cases[] = {
      {"DATUM_FP2COMPUTER", "KASA_CFG", "datum_rada_kase_auto", "0", 1, "1"},
      {"DATUM_FP2COMPUTER", "KASA_CFG", "datum_rada_kase_auto", "3", 1, "1"},
      {"DATUM_UPIS2COMPUTER", "KASA_CFG", "datum_rada_kase", "2", 2, "2"},
      {"KASA_TOUCH_MOD", "KASA_CFG", "KASA", "touch", 1, "NOTOUCH"},
      {"KASA_TOUCH_MOD", "KASA_CFG", "KASA", "TOUCHSCREEN", 1, "NOTOUCH"},
      {"KASA_TOUCH_MOD", "KASA_CFG", "KASA", "", 1, "NOTOUCH"},
      {"STAMPA_RACUNA_KUPCU", "KASA_CFG", "cStampaRacunaKupcu", "Printer nefiskalni", 2, "printer fiskalni"},
      {"STAMPA_RACUNA_KUPCU_TIP", "KASA_CFG", "cStampaRacunaKupcuTip", "FK", 2, "kasa"},
      {"STAMPA_RACUNA_UGOSTITELJA", "KASA_CFG", "cStampaRacunaUgostitelja", "2", 2, "1"},
      {"KASA_APOTEKA", "KASA_CFG", "kasa_apoteka", "7", 2, "1"},
      {"ZABRANI_BRISANJE", "PRINTER_CFG", "ZABRANI_BRISANJE", "5", 2, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " \"" + c.stored + "\"");
    set_key(c.section, c.key, c.stored);
    run(c.name, {"close"});
    EXPECT_EQ(opened_on(), c.radio);
    EXPECT_EQ(key(c.section, c.key), c.written);
  }
  // The date keys reach the reload's public variables as whole numbers.
  run("DATUM_FP2COMPUTER", {"key ALT+2", "key ESC"});
  EXPECT_TRUE(var("datum_rada_kase_auto") == rt::Value(2));
}

// Without a bill-printer key the dialog opens on radio 2 and stores
// "printer fiskalni"; the reload fills only an empty key.
TEST_F(ReceiptSettingsTest, MissingBillPrinterKeyIsRadioTwo) {
  remove_key("KASA_CFG", "cStampaRacunaKupcu");
  run("STAMPA_RACUNA_KUPCU", {"key ESC"});
  EXPECT_EQ(opened_on(), 2);
  EXPECT_EQ(key("KASA_CFG", "cStampaRacunaKupcu"), "printer fiskalni");
  EXPECT_TRUE(var("cStampaRacunaKupcu") == rt::Value("printer fiskalni"));
}

// Markers: present exactly when the dialog closed on radio 2, with the date
// and the running program as content; the pharmacy marker in the program
// folder, the register-computer marker (no extension) in the data folder.
TEST_F(ReceiptSettingsTest, MarkersFollowTheChoiceAtTheClose) {
  struct Case {
    const char* name;
    std::filesystem::path dir;
    const char* marker;
    const char* key;
  };
  const Case cases[] = {{"KASA_APOTEKA", prog(), "kasa_apoteka.cfg", "kasa_apoteka"},
                        {"KASA_RACUNAR", data(), "kasaracunar", "kasa_racunar"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path marker = c.dir / c.marker;
    run(c.name, {"key ALT+2", "press OK"});
    ASSERT_TRUE(std::filesystem::exists(marker));
    const std::string content = slurp(marker);
    EXPECT_EQ(content.rfind(rt::dtoc(rt::today()) + " /", 0), 0u) << content;
    EXPECT_EQ(content.find('\n'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists((c.dir == prog() ? data() : prog()) / c.marker));

    // The key says on while the marker is gone: radio 2, and the close makes
    // the marker again.
    std::filesystem::remove(marker);
    run(c.name, {"press OK"});
    EXPECT_EQ(opened_on(), 2);
    EXPECT_TRUE(std::filesystem::exists(marker));

    // A marker (in another letter case) while the key says off: radio 1, and
    // the close erases it.
    std::filesystem::remove(marker);
    std::string upper = c.marker;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    testing::spit(c.dir / upper, "old");
    set_key("KASA_CFG", c.key, "0");
    run(c.name, {"close"});
    EXPECT_EQ(opened_on(), 1);
    EXPECT_FALSE(std::filesystem::exists(c.dir / upper));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(key("KASA_CFG", c.key), "0");
  }
}

// A marker that cannot be written is reported with its path; the key is
// still stored.
TEST_F(ReceiptSettingsTest, MarkerThatCannotBeWrittenIsReported) {
  // A folder in the marker's place.
  std::filesystem::create_directories(prog() / "kasa_apoteka.cfg" / "busy");
  run("KASA_APOTEKA", {"key ALT+2", "press OK", "1"});
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "kasa_apoteka.cfg");
  ASSERT_EQ(boxes[0]->lines.size(), 2u);
  EXPECT_EQ(boxes[0]->lines[0], "Upis u kasa_apoteka.cfg nije uspeo:");
  EXPECT_EQ(boxes[0]->lines[1], (prog() / "kasa_apoteka.cfg").string());
  EXPECT_EQ(key("KASA_CFG", "kasa_apoteka"), "1");
  EXPECT_TRUE(std::filesystem::is_directory(prog() / "kasa_apoteka.cfg" / "busy"));
}

// A marker that cannot be erased is reported as such, with its path.
TEST_F(ReceiptSettingsTest, MarkerThatCannotBeErasedIsReported) {
  std::filesystem::create_directories(data() / "kasaracunar" / "busy");
  run("KASA_RACUNAR", {"key ALT+1", "press OK", "1"});
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "kasaracunar");
  EXPECT_EQ(boxes[0]->lines,
            (std::vector<std::string>{"Brisanje kasaracunar nije uspelo:", (data() / "kasaracunar").string()}));
  EXPECT_EQ(key("KASA_CFG", "kasa_racunar"), "0");
}

// The document switch has no marker: no file but KASA.INI changes.
TEST_F(ReceiptSettingsTest, DocumentSwitchTouchesOnlyTheSettingsFile) {
  const auto prog_before = files_in(prog());
  const auto data_before = files_in(data());
  run("TREMILA_CFG", {"key ALT+2", "press OK"});
  EXPECT_EQ(key("DOKUMENTA", "dok_podesi"), "1");
  EXPECT_EQ(files_in(prog()), prog_before);
  EXPECT_EQ(files_in(data()), data_before);
}

// The help texts as the boxes get them: every blank kept, no ";" at the end.
TEST(ReceiptSettingsHelp, TextsKeepTheirBlanks) {
  const std::vector<std::string> deletion = split(receipt_setting("ZABRANI_BRISANJE")->help_text);
  EXPECT_EQ(deletion[2].rfind("  Ako", 0), 0u);
  EXPECT_EQ(deletion[3].rfind(" ako", 0), 0u);
  EXPECT_EQ(deletion[5].rfind(" da bi", 0), 0u);
  const std::vector<std::string> totals = split(receipt_setting("TOTAL___PO_ARTIKLU")->help_text);
  EXPECT_EQ(totals[4], " ");
  EXPECT_EQ(totals[6], std::string(55, ' '));
  for (const char* name : {"TREMILA_CFG", "KASA_TOUCH_MOD"}) {
    const std::vector<std::string> lines = split(receipt_setting(name)->help_text);
    EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos) << name;
  }
  // The archive texts fill their lines to 58 bytes (the last one shorter).
  const std::vector<std::string> archive = split(receipt_setting("DIALOG_ARHIVA_KASABLOK")->help_text);
  for (size_t i = 0; i + 1 < archive.size(); ++i) EXPECT_EQ(archive[i].size(), 58u) << i;
  for (const ReceiptRow& row : kReceiptRows) {
    const std::string& text = receipt_setting(row.name)->help_text;
    EXPECT_FALSE(text.ends_with(";")) << row.name;
    EXPECT_EQ(text.find('\xC5'), std::string::npos) << row.name;
  }
  // Only the two archive questions share a title; their headings differ.
  EXPECT_EQ(receipt_setting("DIALOG_ARHIVA_NEFISKALNI")->title, receipt_setting("DIALOG_ARHIVA_KASABLOK")->title);
  EXPECT_NE(receipt_setting("DIALOG_ARHIVA_NEFISKALNI")->heading, receipt_setting("DIALOG_ARHIVA_KASABLOK")->heading);
}

}  // namespace
}  // namespace settings::dialogs
