// Every form and prompt of the system laid out for the terminal at 80x24: no
// control over another, none across a frame, no label running into its
// field, no text cut, nothing past the screen. Each form is opened through
// its export, as a host opens it, and closed again at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "testing/link_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/form_session.h"
#include "platform/ui/prompt_form.h"
#include "platform/ui/scripted_front_end.h"
#include "platform/ui/terminal_layout.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/program_end.h"
#include "testing/status_checks.h"

extern "C" const rt::ExportTable* dravek_exports();
extern "C" const rt::ExportTable* mostran_exports();
extern "C" const rt::ExportTable* peltira_exports();

namespace {

constexpr int kRows = 24;
constexpr int kCols = 80;

// Answers every box with its default and closes every form once it has
// checked its layout.
class LayoutProbe : public ui::ScriptedFrontEnd {
 public:
  std::map<std::string, std::vector<std::string>> faults;  // by form title

  void drive(ui::FormSession& s) override {
    ui::FormLayout l = ui::layout_form(s, kCols - 2, kRows - 3);
    std::vector<std::string>& found = faults[s.form().title];
    found = ui::layout_faults(s, l, kRows, kCols);
    // On a screen too small, the form asks for one size whatever the screen
    // it met, and shows there cleanly, every field with its whole value.
    const auto asked = ui::size_to_ask(s, 1, 1);
    for (const auto& [rows, cols] :
         {std::pair{10, 30}, {12, 40}, {6, 20}, {20, 60}, {30, 36}, {27, 48}, {21, 48}, {32, 48}, {14, 48}}) {
      if (ui::shows_whole(s, rows, cols)) continue;  // it shows there
      if (ui::size_to_ask(s, rows, cols) != asked)
        found.push_back("at " + std::to_string(cols) + "x" + std::to_string(rows) + " it asks for another size");
    }
    const ui::FormLayout at = ui::layout_form(s, asked.first - 2, asked.second - 3);
    for (const std::string& fault : ui::layout_faults(s, at, asked.second, asked.first))
      found.push_back("at the " + std::to_string(asked.first) + "x" + std::to_string(asked.second) +
                      " it asks for: " + fault);
    // It asks for no more than it needs: one column fewer shows it whole at
    // no height, one row fewer not at that width.
    const auto [cols, rows] = asked;
    if (ui::shows_whole(s, 1000, cols - 1))
      found.push_back("it asks for " + std::to_string(cols) + " columns, but shows whole on " +
                      std::to_string(cols - 1));
    if (ui::shows_whole(s, rows - 1, cols))
      found.push_back("it asks for " + std::to_string(cols) + "x" + std::to_string(rows) + ", but shows whole on " +
                      std::to_string(rows - 1) + " rows");
    s.close_box();
  }
  void message(const ui::Box&) override {}
  bool question(const ui::Box&) override { return false; }
  int choose(const ui::Box&) override { return 0; }
  // A prompt is laid out as the form the terminal shows it as.
  std::optional<std::string> ask_text(const ui::Prompt& p) override { return prompt(p, false); }
  std::optional<std::string> ask_secret(const ui::Prompt& p) override { return prompt(p, true); }

 private:
  // Answered with its proposal, so that the prompts after it open too.
  std::optional<std::string> prompt(const ui::Prompt& p, bool secret) {
    ui::PromptForm form(p, secret);
    ui::run_form(form.form());
    faults[form.form().title + ": " + p.label];  // a prompt that fits still counts as opened
    return p.initial;
  }
};

class FormsLayout : public driver::link::testing::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_TRUE(rt::set_data_dir(dir_));
    for (const rt::ExportTable* t : {dravek_exports(), mostran_exports(), peltira_exports()}) rt::register_library(t);
  }
};

TEST_F(FormsLayout, EveryFormFitsTheTerminalCleanly) {
  struct Opening {
    const char* name;
    rt::Args args;
  };
  const Opening openings[] = {
      {"COMPORT_INI", {}},
      {"SETUP_KASE", {}},
      {"MOD_RADA_FISKALNOG_PRINTERA", {}},
      {"FISKALNI_PRINTER__DISPLAY", {}},
      {"FISKALNI_PRINTER__DISPLAY_ZBIR", {}},
      {"PRODAJA_ARTIKALA_BEZ_ZALIHA", {}},
      {"STAMPA_RACUNA_FAKTURE_KUPCU", {}},
      {"RAD_SA_EVIDENCIJOM_KUPACA", {}},
      {"UPIS_KOLICINE_POSLE_SKENERA", {}},
      {"MOD_PRODAJE_RACUNARA_KASE", {}},
      {"FISKALNI_PRINTER_DIALOG_", {}},
      {"NEFISKALNI_PRINTER_DIALOG_", {}},
      {"KASA_RADI_SA_PRINTEROM", {}},
      {"PDV_STOPE_GRUPE", {}},
      {"UNESI_PODATKE", {}},
      {"FP550_UPIS_DATUMA_SATA", {}},
      {"XVIDIGA_TXT", {rt::Value("NEMA.TXT")}},
      {"XVIDIGA_TXT", {rt::Value("RACUN.TXT")}},
      {"PROMENA_KASIRA", {}},
      {"FP550_OPERATER_PASSWORD_TEST", {}},
      {"FP550_OPERATER_NAME_TEST", {}},
      {"FP550_OPERATER_IZVESTAJ_TEST", {}},
      {"LISTBOX_IOB", {}},
      {"EZADAJ", {rt::Value(std::string(40, ' ')), rt::Value("NAZIV"), rt::Value("Naziv kupca:"), rt::Value(1)}},
      {"BROJ_FAKTURE_ON", {}},
      {"NAZIV_FAKTURE", {}},
      {"SIFRA_FAKTURE", {}},
      {"ARTIKLI_FAKTURE", {}},
      {"ARTIKLI_LISTE", {}},
      {"FP550_PERIODICNI_IZVESTAJ_TEST", {}},
  };
  // A receipt's text, wider than the text view.
  {
    std::string receipt;
    for (int i = 1; i <= 60; ++i)
      receipt += "Artikal broj " + std::to_string(i) + std::string(40, '.') + "  1,000 x 120,00 = 120,00 A\r\n";
    ASSERT_TRUE(rt::write_file_atomic(dir_ + "/RACUN.TXT", receipt).ok());
  }
  // The store list reads its table; an empty one will do.
  ASSERT_TRUE(
      tables::dbcreate("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}}).ok());
  {
    tables::KeepSelection keep;
    ASSERT_TRUE(tables::use("SP_OB.DBF", {.new_area = true}).ok());
    ASSERT_TRUE(tables::index_on("SIFRA_", "SP_OB_S.NTX").ok());
    EXPECT_OK(tables::close_area());
  }
  // A command that goes on to the device finds no port there and ends.
  ASSERT_EQ(::setenv("KASA_COM1", (dir_ + "/no-such-port").c_str(), 1), 0);
  for (const Opening& o : openings) {
    auto& probe = static_cast<LayoutProbe&>(*(ui::set_front_end(std::make_unique<LayoutProbe>()), &ui::front_end()));
    try {
      rt::call(o.name, o.args);
    } catch (const rt::ProgramEnd&) {
    }
    EXPECT_FALSE(probe.faults.empty()) << o.name << " opened no form";
    for (const auto& [title, faults] : probe.faults)
      for (const std::string& fault : faults) ADD_FAILURE() << o.name << " (\"" << title << "\"): " << fault;
  }
  ::unsetenv("KASA_COM1");
}

}  // namespace
