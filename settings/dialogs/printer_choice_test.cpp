#include "settings/dialogs/printer_choice.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "settings/dialogs/dialog_fixture.h"
#include "settings/store/settings_loader.h"
#include "testing/status_checks.h"

namespace settings::dialogs {
namespace {

using testing::DialogTest;
using testing::slurp;

class PrinterChoiceTest : public DialogTest {
 protected:
  // The lines of the first form (the device choice) and its titles.
  std::vector<std::string> form_titles() {
    std::vector<std::string> out;
    for (const ui::LogEntry* e : logged(ui::LogEntry::Kind::Form)) out.push_back(e->title);
    return out;
  }
  std::optional<std::string> comport_key(const std::string& section, const std::string& k) {
    return ini::read_value(comport_ini().string(), section, k);
  }
};

// The stored display name picks the radio by exact comparison; opening and
// closing writes nothing, leaves fp alone and sounds one tone.
TEST_F(PrinterChoiceTest, OpeningShowsTheStoredDeviceAndChangesNothing) {
  struct Case {
    std::optional<std::string> stored;
    int radio;
  };
  const Case cases[] = {{"GALEB FP550 fiskalni printer", 3}, {"FP550 fiskalni printer", 1}, {"BINGO fiskalna kasa", 1},
                        {"BINGO Plus fiskalna kasa", 4},     {"GP100 fiskalna kasa", 10},   {std::nullopt, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(missing)"));
    if (c.stored)
      set_key("PRINTER_CFG", "cFiskalni_Printer", *c.stored);
    else
      remove_key("PRINTER_CFG", "cFiskalni_Printer");
    rt::vars::set_public("fp", rt::Value("POST"));
    const std::string before = slurp(kasa_ini());
    EXPECT_TRUE(run("KASA_RADI_SA_PRINTEROM", {"key ESC"}) == rt::Value(true));
    EXPECT_EQ(opened_on(), c.radio);
    auto forms = logged(ui::LogEntry::Kind::Form);
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->title, "IZBOR FISKALNOG PRINTERA");
    EXPECT_EQ(forms[0]->lines[1], "text \"" + c.stored.value_or("") + "\"");
    EXPECT_TRUE(var("fp") == rt::Value("POST"));
    EXPECT_EQ(slurp(kasa_ini()), before);
    EXPECT_FALSE(std::filesystem::exists(comport_ini()));
    EXPECT_EQ(tones(), std::vector<std::string>{"100 Hz"});
  }
}

// Selecting a device applies it at once: both keys, the reload's digit, the
// serial settings file pointed at it, the serial dialog of that model over
// the choice, and the choice shown again with the new name.
TEST_F(PrinterChoiceTest, SelectingADeviceAppliesItAtOnce) {
  EXPECT_TRUE(run("KASA_RADI_SA_PRINTEROM", {"key ALT+8", "key ESC", "press OK"}) == rt::Value(true));
  EXPECT_EQ(key("PRINTER_CFG", "cFiskalni_Printer"), "GP550 fiskalni printer");
  EXPECT_EQ(key("PRINTER_CFG", "cFP"), "GP550");
  EXPECT_EQ(comport_key("FP", "cfp"), "GP550");
  EXPECT_EQ(comport_key("GP550", "nComPort"), "3");
  EXPECT_TRUE(var("fp") == rt::Value("GP550"));
  EXPECT_TRUE(var("cFiskalni_Printer") == rt::Value("GP550 fiskalni printer"));
  EXPECT_TRUE(var("Fiskalni_Printer") == rt::Value("7"));
  const std::vector<std::string> titles = form_titles();
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1].rfind("Fiskalni Printer: GP550", 0), 0u) << titles[1];
  auto refreshes = logged(ui::LogEntry::Kind::Refresh);
  ASSERT_FALSE(refreshes.empty());
  const ui::LogEntry* last = refreshes.back();
  EXPECT_EQ(last->title, "IZBOR FISKALNOG PRINTERA");
  EXPECT_EQ(last->lines[1], "text \"GP550 fiskalni printer\"");
  EXPECT_EQ(last->lines[9], "radio (*) \"&8.   GP550 fiskalni printer\"");
}

// Two selections: two applies, two serial dialogs, the second device stored;
// radio 10 answers Alt+0; OK then writes nothing more.
TEST_F(PrinterChoiceTest, TwoSelectionsStoreTheSecond) {
  run("KASA_RADI_SA_PRINTEROM", {"key ALT+3", "key ESC", "key ALT+0", "key ESC", "press OK"});
  const std::vector<std::string> titles = form_titles();
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(titles[1].rfind("Fiskalni Printer: FP550", 0), 0u);
  EXPECT_EQ(titles[2].rfind("Fiskalni Printer: GP100", 0), 0u);
  EXPECT_EQ(key("PRINTER_CFG", "cFiskalni_Printer"), "GP100 fiskalna kasa");
  EXPECT_EQ(key("PRINTER_CFG", "cFP"), "GP100");
  EXPECT_EQ(comport_key("FP", "cfp"), "GP100");
  EXPECT_TRUE(var("Fiskalni_Printer") == rt::Value("9"));
}

// The BINGO register is shown (selected when stored) but cannot be chosen;
// another device still can.
TEST_F(PrinterChoiceTest, BingoCannotBeChosen) {
  set_key("PRINTER_CFG", "cFiskalni_Printer", "BINGO Plus fiskalna kasa");
  run("KASA_RADI_SA_PRINTEROM", {"key ALT+4", "press &4.   BINGO fiskalna kasa", "key ALT+2", "key ESC", "key ESC"});
  EXPECT_EQ(opened_on(), 4);
  EXPECT_EQ(logged(ui::LogEntry::Kind::Note).size(), 2u);
  EXPECT_EQ(form_titles().size(), 2u);
  EXPECT_EQ(key("PRINTER_CFG", "cFiskalni_Printer"), "POS printer termalni");
  EXPECT_EQ(key("PRINTER_CFG", "cFP"), "POST");
}

// A choice that cannot be written is reported key by key; the reload then
// reads back the device the file still names, and nothing else takes the new
// one: no serial dialog, ComPort.INI, fp and KASA.DBF keep the previous device.
TEST_F(PrinterChoiceTest, FailedWritesAreReported) {
  rt::invoke(rt::find_export("DRAVEK", "UCITAJPORT"), {});  // the default ComPort.INI, model POST
  call(&settings::store::KASA_INI_UCITAJ);
  const std::string comport_before = slurp(comport_ini());
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_TRUE(run("KASA_RADI_SA_PRINTEROM", {"key ALT+8", "1", "1", "key ESC"}) == rt::Value(true));
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->lines,
            (std::vector<std::string>{"Upis u KASA.INI nije uspeo:", "[PRINTER_CFG] cFiskalni_Printer"}));
  EXPECT_EQ(boxes[1]->lines, (std::vector<std::string>{"Upis u KASA.INI nije uspeo:", "[PRINTER_CFG] cFP"}));
  EXPECT_EQ(key("PRINTER_CFG", "cFiskalni_Printer"), "POS printer termalni");
  EXPECT_TRUE(var("cFiskalni_Printer") == rt::Value("POS printer termalni"));
  EXPECT_EQ(form_titles().size(), 1u);  // no serial settings dialog
  EXPECT_EQ(slurp(comport_ini()), comport_before);
  EXPECT_TRUE(var("fp") == rt::Value("POST"));
  ::tables::KeepSelection keep;
  ASSERT_TRUE(::tables::use(kasa_dbf().string(), {.new_area = true}).ok());
  EXPECT_EQ(::tables::field_get("PRINTER_"), rt::Value("1"));
  EXPECT_OK(::tables::close_area());
  EXPECT_EQ(logged(ui::LogEntry::Kind::Refresh).back()->lines[3], "radio (*) \"&2.   POS printer termalni\"");
  EXPECT_EQ(fe().remaining(), 0u);
}

// ComPort.INI that cannot be written: a box names it, no serial dialog opens,
// and KASA.INI, the named variables and KASA.DBF all keep the previous device.
TEST_F(PrinterChoiceTest, ASerialSettingsFileThatCannotBeWrittenKeepsTheOldDevice) {
  rt::invoke(rt::find_export("DRAVEK", "UCITAJPORT"), {});  // the default ComPort.INI, model POST
  ASSERT_EQ(comport_key("FP", "cfp"), "POST");
  call(&settings::store::KASA_INI_UCITAJ);
  const std::string kasa_before = slurp(kasa_ini()), comport_before = slurp(comport_ini());
  std::filesystem::permissions(comport_ini(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);

  EXPECT_TRUE(run("KASA_RADI_SA_PRINTEROM", {"key ALT+8", "1", "key ESC"}) == rt::Value(true));
  std::filesystem::permissions(comport_ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "ComPort.INI");
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{"Upis u ComPort.INI nije uspeo:", "[FP] cfp"}));
  EXPECT_EQ(form_titles().size(), 1u);  // no serial settings dialog
  EXPECT_EQ(slurp(kasa_ini()), kasa_before);
  EXPECT_EQ(slurp(comport_ini()), comport_before);
  EXPECT_TRUE(var("fp") == rt::Value("POST"));
  EXPECT_TRUE(var("cFiskalni_Printer") == rt::Value("POS printer termalni"));
  EXPECT_TRUE(var("Fiskalni_Printer") == rt::Value("1"));
  ::tables::KeepSelection keep;
  ASSERT_TRUE(::tables::use(kasa_dbf().string(), {.new_area = true}).ok());
  EXPECT_EQ(::tables::field_get("PRINTER_"), rt::Value("1"));
  EXPECT_OK(::tables::close_area());
  // The choice shows the device still in use.
  const ui::LogEntry* last = logged(ui::LogEntry::Kind::Refresh).back();
  EXPECT_EQ(last->lines[1], "text \"POS printer termalni\"");
  EXPECT_EQ(last->lines[3], "radio (*) \"&2.   POS printer termalni\"");
}

TEST_F(PrinterChoiceTest, HelpAndMissingSettingsFile) {
  run("KASA_RADI_SA_PRINTEROM", {"key F1", "1", "key ESC"});
  auto help = help_boxes();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0]->title, "KASA RADI SA PRINTEROM");
  EXPECT_EQ(help[0]->lines.size(), 23u);
  EXPECT_EQ(help[0]->lines[8], "1.  POS printer matricni         ");
  EXPECT_EQ(logged(ui::LogEntry::Kind::Flush).size(), 1u);

  std::filesystem::remove(kasa_ini());
  rt::vars::set_public("fp", rt::Value("FP550"));
  EXPECT_TRUE(run("KASA_RADI_SA_PRINTEROM", {"1"}) == rt::Value(false));
  EXPECT_TRUE(logged(ui::LogEntry::Kind::Form).empty());
  EXPECT_TRUE(tones().empty());
  EXPECT_TRUE(var("fp") == rt::Value("FP550"));
}

// The hint lines and the buttons stand below the last radio, however many
// models the table holds; for the ten of today at the rows the dialog was
// drawn with.
TEST(PrinterChoice, TheLinesBelowTheRadiosFollowTheirCount) {
  struct Case {
    int devices;
    double first_hint, second_hint, buttons;
  };
  const Case cases[] = {{10, 12.5, 13.5, 16}, {7, 9.5, 10.5, 13}, {1, 3.5, 4.5, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices);
    const ui::Form form = device_choice_form(c.devices);
    double last_radio = 0;
    std::vector<double> hints, buttons;
    for (const ui::Control& ctl : form.controls) {
      if (ctl.kind == ui::ControlKind::Radio) last_radio = std::max(last_radio, ctl.pos.row);
      if (ctl.kind == ui::ControlKind::Text && ctl.pos.row > 1) hints.push_back(ctl.pos.row);
      if (ctl.kind == ui::ControlKind::Button) buttons.push_back(ctl.pos.row);
    }
    EXPECT_EQ(last_radio, c.devices + 1);
    EXPECT_EQ(hints, (std::vector<double>{c.first_hint, c.second_hint}));
    EXPECT_EQ(buttons, (std::vector<double>{c.buttons, c.buttons}));
  }
}

TEST(PrinterChoice, DisplayNamesMatchExactly) {
  EXPECT_EQ(device_for_display_name("GALEB FP550 fiskalni printer"), 3);
  EXPECT_EQ(device_for_display_name("galeb fp550 fiskalni printer"), 1);
  EXPECT_EQ(device_for_display_name("GP100 fiskalna kasa "), 1);
  EXPECT_EQ(device_for_display_name("GP100 fiskalna kasa"), 10);
}

}  // namespace
}  // namespace settings::dialogs
