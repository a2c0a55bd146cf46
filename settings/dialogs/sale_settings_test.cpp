#include "settings/dialogs/sale_settings.h"

#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "settings/dialogs/dialog_fixture.h"
#include "settings/dialogs/sale_settings_help.h"
#include "settings/store/device_models.h"

namespace settings::dialogs {
namespace {

using testing::DialogTest;

class SaleSettingsTest : public DialogTest {};

// What the reload derives from the key, for each radio.
struct Derived {
  const char* variable;  // nullptr: the reload derives nothing
  rt::Value radio1;
  rt::Value radio2;
};

struct Row {
  const char* name;
  const char* section;
  const char* key;
  const char* written1;  // as stored in the file
  const char* written2;
  Derived derived;
  const char* help_title;
};

const Row kRows[] = {
    {"MOD_RADA_FISKALNOG_PRINTERA",
     "KASA_CFG",
     "cModFP",
     "prodaja iz racunara",
     "prodaja iz printera",
     {"ModFP", rt::Value(1), rt::Value(2)},
     "MOD RADA FISKALNOG PRINTERA"},
    {"FISKALNI_PRINTER__DISPLAY",
     "PRINTER_CFG",
     "FISKALNI_PRINTER_DISPLAY",
     "1",
     "0",
     {"fpdisplay", rt::Value("Prikaz artikla na displeju ON"), rt::Value("Prikaz artikla na displeju OFF")},
     "PRIKAZ PRODATIH ARTIKALA NA DISPLEJU ZA KUPCA"},
    {"FISKALNI_PRINTER__DISPLAY_ZBIR",
     "PRINTER_CFG",
     "FISKALNI_PRINTER_DISPLAY_ZBIR",
     "1",
     "0",
     {"fpdisplayZbir", rt::Value("Prikaz zbira na displeju ON"), rt::Value("Prikaz zbira na displeju OFF")},
     "PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA"},
    {"PRODAJA_ARTIKALA_BEZ_ZALIHA",
     "KASA_CFG",
     "cModZaliha",
     "dozvola prodaje robe bez zaliha",
     "zabrana prodaje robe bez zaliha",
     {"ModZaliha", rt::Value(0), rt::Value(1)},
     "PRODAJA ARTIKALA BEZ ZALIHA"},
    {"STAMPA_RACUNA_FAKTURE_KUPCU",
     "KASA_CFG",
     "cRadSaRacunom",
     "rad sa racunom kupca iskljucen",
     "rad sa racunom kupca ukljucen",
     {"Radsaracunom", rt::Value(0), rt::Value(1)},
     "ŠTAMPA RAČUNA-FAKTURE KUPCU"},
    {"RAD_SA_EVIDENCIJOM_KUPACA",
     "KASA_CFG",
     "cRadSaKupcima",
     "rad sa kupcima iskljucen",
     "rad sa kupcima ukljucen",
     {"Radsakupcima", rt::Value(0), rt::Value(1)},
     "RAD SA EVIDENCIJOM KUPACA"},
    {"UPIS_KOLICINE_POSLE_SKENERA",
     "KASA_CFG",
     "cUpis_Kolicine",
     "ima upisa kolicine posle skenera",
     "nema upisa kolicine posle skenera",
     {"Upis_Kolicine", rt::Value(1), rt::Value(0)},
     "UPIS KOLIČINE POSLE SKENERA"},
    {"MOD_PRODAJE_RACUNARA_KASE",
     "KASA_CFG",
     "cModRada",
     "trgovacki mod rada",
     "restoranski mod rada",
     {"ModRada", rt::Value("1"), rt::Value("2")},
     "MOD PRODAJE RAČUNARA KASE"},
    {"FISKALNI_PRINTER_DIALOG_",
     "PRINTER_CFG",
     "FISKALNI_PRINTER_DIALOG",
     "0",
     "1",
     {"fiskalni_printer_dialog", rt::Value(false), rt::Value(true)},
     "DIJALOG ZA FISKALNI PRINTER :: ZA ŠTAMPU FISKALNIOG ISEČKA"},
    {"NEFISKALNI_PRINTER_DIALOG_",
     "PRINTER_CFG",
     "NEFISKALNI_PRINTER_DIALOG",
     "0",
     "1",
     {nullptr, {}, {}},
     "DIJALOG ZA FISKALNI PRINTER :: ZA ŠTAMPU NEFISKALNIOG ISEČKA"},
};

using testing::w;

// Each dialog, each radio: the key holds the radio's value, the reload has
// derived its setting, the help button shows the dialog's own help, and a
// second opening shows the radio just stored.
TEST_F(SaleSettingsTest, EachDialogStoresEachRadio) {
  for (const Row& row : kRows) {
    for (int radio : {1, 2}) {
      SCOPED_TRACE(std::string(row.name) + " radio " + std::to_string(radio));
      const std::string pick = "key ALT+" + std::to_string(radio);
      EXPECT_TRUE(run(row.name, {"key F1", "1", pick, "press OK"}) == rt::Value(true));
      EXPECT_EQ(key(row.section, row.key), radio == 1 ? row.written1 : row.written2);
      if (row.derived.variable != nullptr) {
        EXPECT_TRUE(var(row.derived.variable) == (radio == 1 ? row.derived.radio1 : row.derived.radio2))
            << row.derived.variable;
      }
      auto help = help_boxes();
      ASSERT_EQ(help.size(), 1u);
      EXPECT_EQ(help[0]->title, w(row.help_title));
      EXPECT_EQ(help[0]->detail, "read");
      EXPECT_EQ(logged(ui::LogEntry::Kind::Flush).size(), 1u);

      run(row.name, {"key ESC"});
      EXPECT_EQ(opened_on(), radio);
      EXPECT_EQ(key(row.section, row.key), radio == 1 ? row.written1 : row.written2);
    }
  }
}

// A fresh register opens every text dialog on radio 1 (the factory values)
// and the two confirmation switches on radio 1 (no key: false).
TEST_F(SaleSettingsTest, FactoryFileOpensOnRadioOne) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    bool display = std::string(row.key).rfind("FISKALNI_PRINTER_DISPLAY", 0) == 0;
    run(row.name, {"close"});
    // The display keys' factory value is "0", radio 2's.
    EXPECT_EQ(opened_on(), display ? 2 : 1);
    EXPECT_EQ(key(row.section, row.key), display ? row.written2 : row.written1);
  }
}

// A text with a "1" in it counts as on for the reload's rule elsewhere, but
// only the exact "1" is radio 1 here; closing stores "0".
TEST_F(SaleSettingsTest, DisplayKeyOtherThanOneIsRadioTwo) {
  for (const char* stored : {"11", " 1x", "", "ON"}) {
    SCOPED_TRACE(stored);
    set_key("PRINTER_CFG", "FISKALNI_PRINTER_DISPLAY", stored);
    run("FISKALNI_PRINTER__DISPLAY", {"press OK"});
    EXPECT_EQ(opened_on(), 2);
    EXPECT_EQ(key("PRINTER_CFG", "FISKALNI_PRINTER_DISPLAY"), "0");
  }
}

// The non-fiscal confirmation is kept by no variable of the system: only a
// host's own variable of that name sees it.
TEST_F(SaleSettingsTest, NonFiscalConfirmationWritesAHostVariableOnly) {
  run("NEFISKALNI_PRINTER_DIALOG_", {"key ALT+2", "key ESC"});
  EXPECT_FALSE(rt::vars::exists("NEFISKALNI_PRINTER_DIALOG"));
  rt::vars::set_public("NEFISKALNI_PRINTER_DIALOG", rt::Value("host"));
  run("NEFISKALNI_PRINTER_DIALOG_", {"key ALT+1", "key ESC"});
  EXPECT_TRUE(var("NEFISKALNI_PRINTER_DIALOG") == rt::Value(false));
  EXPECT_EQ(key("PRINTER_CFG", "NEFISKALNI_PRINTER_DIALOG"), "0");
}

// The help texts: heading line, blank line, a blank last line, the line
// counts, the fixed lines and, where a text is told in paragraphs, as many
// paragraphs (blocks of lines between blank lines, after the heading).
TEST(SaleSettingsHelp, TextsHaveTheirShape) {
  struct Expected {
    const char* function;
    size_t lines;
    const char* first;
    size_t paragraphs = 0;    // 0: not fixed
    const char* second = "";  // the first line after the blank line, where fixed
  };
  const Expected expected[] = {
      {"HLP_MODFP", 21, "MOD RADA FISKALNOG PRINTERA"},
      {"HLP_DISP", 20, "PRIKAZ PRODATIH ARTIKLA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)"},
      {"HLP_DISP1", 24, "PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)"},
      {"HLP_MODZALIHA", 14, "PRODAJA ARTIKALA BEZ ZALIHA", 3,
       "Ako vodite robno knjigovodstvo putem ove računarske kase, tada je važno očuvati"},
      {"HLP_RADSARACUNOM", 17, "ŠTAMPA RAČUNA-FAKTURE KUPCU", 3,
       "Kupcu se iz fiskalnog printera ili fiskalne kase izdaje za kupljene artikle"},
      {"HLP_RADSAKUPCIMA", 13, "RAD SA EVIDENCIJOM KUPACA", 2,
       "Kupci se u računarskoj kasi mogu voditi kao posebna evidencija što podrazumeva"},
      {"HLP_UPIS_KOLICINE", 26, "UPIS KOLIČINE POSLE SKENERA", 4,
       "Skenerom BarCod-a vrši se automatsko pronalaženje artikla u fiskalnom uređaju"},
      {"HLP_MODRADA", 29, "MOD PRODAJE RAČUNARA KASE"},
      {"HLP_KRADA", 19, "DIJALOG ZA FISKALNI PRINTER I ŠTAMPU FISKALNOG ISEČKA"},
      {"HLP_RRADA", 25, "DIJALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"},
      {"HLP_FISKALNI_PRINTER", 23, "KASA RADI SA PRINTEROM"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.function);
    const HelpText help = sale_help_text(e.function);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = help.text.find(';', start)) != std::string::npos; start = at + 1)
      lines.push_back(help.text.substr(start, at - start));
    lines.push_back(help.text.substr(start));
    ASSERT_EQ(lines.size(), e.lines);
    EXPECT_EQ(lines[0], w(e.first));
    if (*e.second) {
      EXPECT_EQ(lines[2], w(e.second));
    }
    if (e.paragraphs) {
      size_t blocks = 0;
      bool blank_before = true;
      for (size_t i = 1; i < lines.size(); ++i) {
        const bool blank = lines[i].find_first_not_of(' ') == std::string::npos;
        if (!blank && blank_before) ++blocks;
        blank_before = blank;
      }
      EXPECT_EQ(blocks, e.paragraphs);
    }
    EXPECT_EQ(lines[1].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(lines.back().find_first_not_of(' '), std::string::npos);
    for (const std::string& line : lines) EXPECT_EQ(line.find('\xC5'), std::string::npos) << "UTF-8 left in " << line;
  }
  EXPECT_TRUE(sale_help_text("HLP_KRADA").text.ends_with(";  "));
  EXPECT_TRUE(sale_help_text("HLP_MODRADA")
                  .text.ends_with(w("Uključivanje/Isključivanje Restoranskog i Trgovačkog moda rada je iz ove "
                                    "operacije.; ")));
  EXPECT_NE(sale_help_text("HLP_FISKALNI_PRINTER")
                .text.find(";1.  POS printer matricni         ;2.  POS printer "
                           "termalni    ;3.  GALEB FP550 fiskalni printer;"),
            std::string::npos);
}

// The device-choice help lists the devices the register works with, in the
// device table's order: entry k is row k, named by its code (a POS printer by
// its name), and nothing more. A row added, moved or dropped without its help
// line fails here.
TEST(SaleSettingsHelp, ThePrinterListFollowsTheDeviceRows) {
  const std::string text = sale_help_text("HLP_FISKALNI_PRINTER").text;
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1) {
    const std::string line = text.substr(start, at - start);
    const size_t dot = line.find('.');
    if (dot != std::string::npos && dot > 0 && line.find_first_not_of("0123456789") == dot) entries.push_back(line);
  }
  ASSERT_EQ(entries.size(), store::kDeviceCount);
  for (size_t k = 0; k < entries.size(); ++k) {
    const store::DeviceModel& row = store::kDeviceModels[k];
    SCOPED_TRACE(entries[k]);
    EXPECT_EQ(entries[k].rfind(std::to_string(k + 1) + ".", 0), 0u);
    const bool pos = std::string_view(row.code).starts_with("POS");
    EXPECT_NE(entries[k].find(pos ? row.name : row.code), std::string::npos) << row.code;
  }
}

// The customer-display helps name the models they are written for by hand,
// in their heading: the models of the 30-column receipt lines, in the
// serial pick list's order. A model moved into or out of that list without
// its help heading fails here.
TEST(SaleSettingsHelp, TheDisplayHelpsNameTheWide30Models) {
  std::string wide;
  for (int place = 1; place <= static_cast<int>(store::kDeviceCount); ++place)
    for (const store::DeviceModel& row : store::kDeviceModels)
      if (row.pick_position == place && store::wide_demo_receipts(row))
        wide += (wide.empty() ? "" : ",") + std::string(row.code);
  ASSERT_FALSE(wide.empty());
  for (const char* function : {"HLP_DISP", "HLP_DISP1"}) {
    const std::string text = sale_help_text(function).text;
    const std::string heading = text.substr(0, text.find(';'));
    const size_t open = heading.rfind('(');
    ASSERT_NE(open, std::string::npos) << function << ": " << heading;
    ASSERT_TRUE(heading.ends_with(")")) << function << ": " << heading;
    EXPECT_EQ(heading.substr(open + 1, heading.size() - open - 2), wide) << function;
  }
}

}  // namespace
}  // namespace settings::dialogs
