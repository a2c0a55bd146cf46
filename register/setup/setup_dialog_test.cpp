// The set-up dialog through the scripted front end, on a real KASA.INI.
#include "register/setup/setup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ini/typed_ini.h"
#include "platform/ui/event_log.h"
#include "register/register_fixture.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;
using Lines = std::vector<std::string>;

// Each test starts with KASA.INI written by KASA_INIT_INI and its data folder key then set to
// data_, so reports that show the loaded folder can be compared with data_.
class SetupDialog : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    rt::invoke(settings::store::KASA_INIT_INI, {});
    // This runs after KASA_INIT_INI, so the folder it writes is the one the dialog later loads.
    set_key("cLokacija_Prijema", data_);
  }
  void set_key(const char* key, const std::string& value) const {
    // In a void helper, a failed ASSERT_TRUE returns only from the helper: the test goes on but is
    // marked failed.
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", key, value, program_ + "/KASA.INI"));
  }
  // Queues the script for the scripted front end, then runs the dialog once; each call needs a
  // script of its own.
  rt::Value run(Lines script) {
    answers(std::move(script));
    return rt::invoke(SETUP_KASE, {});
  }
  // Keeps only Action entries, as "step -> done" or "step -> refused", so a test sees which
  // scripted steps the dialog accepted.
  Lines outcomes() const {
    Lines out;
    for (const ui::LogEntry& e : ui_log())
      if (e.kind == Kind::Action) out.push_back(e.title + " -> " + e.answer);
    return out;
  }
  // Scans from index `from` and returns a pointer into ui_log(); a later run that grows the log
  // can leave the pointer dangling.
  const ui::LogEntry* first(Kind kind, size_t from = 0) const {
    for (size_t i = from; i < ui_log().size(); ++i)
      if (ui_log()[i].kind == kind) return &ui_log()[i];
    return nullptr;
  }
};

TEST_F(SetupDialog, LeavingAtOnceReturnsFalse) {
  // The two-digit year is set first, so the next check shows that the dialog switched it.
  rt::set_date_format("dd.mm.yy");
  EXPECT_EQ(run({"key ESC"}), rt::Value(false));
  EXPECT_EQ(rt::date_format(), "dd.mm.yyyy");
  EXPECT_FALSE(rt::vars::exists("vrati"));
  EXPECT_FALSE(rt::vars::exists("KASA__DATABASE"));
  const ui::LogEntry* form = first(Kind::Form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->title, "AKTIVIRANJE KASE - FORMIRANJE BAZE PODATAKA KASE");
  // Leaving by the "Izlaz" button returns false just as ESC does.
  EXPECT_EQ(run({"press Izlaz"}), rt::Value(false));
}

TEST_F(SetupDialog, FieldsTakeInputOnlyAfterUpis) {
  // The first store entry is refused while the form is locked and the same one accepted after
  // UPIS; "Uklanjanje kase" stays refused even then.
  run({"set KASA__PRODAVNICA 22", "press UPIS", "set KASA__PRODAVNICA 22", "set KASA__BROJKASE 3",
       "press Uklanjanje kase", "close"});
  EXPECT_EQ(outcomes(),
            (Lines{"set KASA__PRODAVNICA 22 -> refused", "press UPIS -> done", "set KASA__PRODAVNICA 22 -> done",
                   "set KASA__BROJKASE 3 -> done", "press Uklanjanje kase -> refused", "close -> done"}));
}

// KONTROLA works on the values loaded from KASA.INI, cut or padded to two
// characters, and turns them into two-digit codes.
TEST_F(SetupDialog, ControlUsesTheLoadedValues) {
  set_key("cObjekat_Kase", "7");
  set_key("cBroj_Kase", "123");
  // "1" closes the KONTROLA report box, and ESC then leaves the dialog.
  run({"press KONTROLA", "1", "key ESC"});
  const ui::LogEntry* report = first(Kind::Box);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->lines[2], data_);
  EXPECT_NE(report->lines[5].find(": 07"), std::string::npos);
  EXPECT_NE(report->lines[8].find(": 12"), std::string::npos);
}

TEST_F(SetupDialog, DeclinedActivationLeavesTheDialogOpenAndReturnsTrue) {
  // "1" closes a box and "N" declines the question. The dialog stays open until ESC, yet returns
  // true because the button was pressed.
  EXPECT_EQ(run({"press Aktiviranje kase", "1", "N", "key ESC"}), rt::Value(true));
  const ui::LogEntry* question = first(Kind::Question);
  ASSERT_NE(question, nullptr);
}

TEST_F(SetupDialog, CtrlF12TakesTheCurrentDataFolderWhileLocked) {
  // KASA.INI points elsewhere, so data_ in the report can only come from CTRL+F12 while the fields
  // are locked.
  set_key("cLokacija_Prijema", "/elsewhere");
  run({"key CTRL+F12", "press KONTROLA", "1", "key ESC"});
  const ui::LogEntry* report = first(Kind::Box);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->lines[2], data_);
}

TEST_F(SetupDialog, F1ShowsTheSetupHelp) {
  // F1 shows the set-up help; "Baza podataka" then leads to the box titled "KONFIGURACIJA KASE",
  // which the loop below looks for anywhere in the log.
  run({"key F1", "1", "press Baza podataka", "1", "key ESC"});
  const ui::LogEntry* help = first(Kind::Box);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->title, "AKTIVIRANJE KASE - FORMIRANJE I AKTIVIRANJE BAZE PODATAKA KASE");
  bool config = false;
  for (const ui::LogEntry& e : ui_log()) config = config || e.title == "KONFIGURACIJA KASE";
  EXPECT_TRUE(config);
}

}  // namespace
}  // namespace mostran::setup
