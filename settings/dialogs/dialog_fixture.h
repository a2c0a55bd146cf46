// Test fixture of the settings dialogs: the settings store's fixture (own
// program and data folders, scripted front end, DRAVEK registered) with a
// factory KASA.INI and helpers to run a dialog by its export name and read
// what it showed and wrote.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/ui/event_log.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "settings/dialogs/dialogs_exports.h"
#include "settings/store/kasa_dbf.h"
#include "testing/store_fixture.h"

namespace settings::dialogs::testing {

using settings::store::testing::slurp;
using settings::store::testing::spit;

// A text of the test, written in UTF-8, in the code page the dialogs show.
inline std::string w(const char* utf8) { return rt::utf8_to_cp1250(utf8); }

class DialogTest : public settings::store::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    spit(kasa_ini(), settings::store::testing::testdata("kasa_ini_factory.ini"));
    // The register's settings table, so that the reload only updates it.
    call(&settings::store::CR_KASA);
  }

  // Runs the export `name` as the host does, with these answers.
  rt::Value run(const std::string& name, std::vector<std::string> answers) {
    script(std::move(answers));
    for (const rt::ExportEntry& e : dialogs_exports())
      if (name == e.name) return call(e.fn);
    ADD_FAILURE() << "no export " << name;
    return rt::Value();
  }

  std::optional<std::string> key(const std::string& section, const std::string& k) const {
    return ini::read_value(kasa_ini().string(), section, k);
  }
  void set_key(const std::string& section, const std::string& k, const std::string& value) {
    ASSERT_TRUE(ini::write_value(kasa_ini().string(), section, k, value).ok());
  }
  void remove_key(const std::string& section, const std::string& k) {
    ASSERT_TRUE(ini::delete_key(kasa_ini().string(), section, k).ok());
  }

  std::vector<const ui::LogEntry*> logged(ui::LogEntry::Kind kind) {
    std::vector<const ui::LogEntry*> out;
    for (const ui::LogEntry& e : fe().log())
      if (e.kind == kind) out.push_back(&e);
    return out;
  }
  // The radio (1-based) shown selected when the first form opened; 0: none.
  int opened_on() {
    auto forms = logged(ui::LogEntry::Kind::Form);
    if (forms.empty()) return 0;
    int radio = 0;
    for (const std::string& line : forms[0]->lines) {
      if (line.rfind("radio ", 0) != 0) continue;
      ++radio;
      if (line.rfind("radio (*)", 0) == 0) return radio;
    }
    return 0;
  }
  std::vector<std::string> tones() {
    std::vector<std::string> out;
    for (const ui::LogEntry* e : logged(ui::LogEntry::Kind::Tone)) out.push_back(e->detail);
    return out;
  }
  // The read (help) boxes shown.
  std::vector<const ui::LogEntry*> help_boxes() {
    std::vector<const ui::LogEntry*> out;
    for (const ui::LogEntry* e : logged(ui::LogEntry::Kind::Box))
      if (e->detail.rfind("read", 0) == 0) out.push_back(e);
    return out;
  }
};

}  // namespace settings::dialogs::testing
