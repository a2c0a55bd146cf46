// The settings dialogs held to the table of keys: every row that names a
// dialog is edited by exactly that dialog, every dialog is exported, edits
// the keys of the rows that name it and shows its help, and a settings file
// goes through a load and every dialog's save byte for byte.
#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/ini/ini_parse.h"
#include "runtime/named_vars.h"
#include "settings/dialogs/dialog_fixture.h"
#include "settings/dialogs/dialogs_exports.h"
#include "settings/dialogs/receipt_settings.h"
#include "settings/dialogs/sale_settings.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/settings_loader.h"

namespace settings::dialogs {
namespace {

using store::KasaIniKey;
using store::kKasaIniKeys;
using testing::DialogTest;
using testing::slurp;
using testing::spit;

using KeyName = std::pair<std::string, std::string>;  // section, key

class DialogKeysTest : public DialogTest {
 protected:
  void use(const char* file) { spit(kasa_ini(), settings::store::testing::testdata(file)); }
};

// The frame description of an export; nullptr for the device choice.
const SettingDialog* member(std::string_view name) {
  const SettingDialog* d = sale_setting(name);
  return d != nullptr ? d : receipt_setting(name);
}

// The keys the table says an export edits.
std::set<KeyName> keys_of(std::string_view dialog) {
  std::set<KeyName> keys;
  for (const KasaIniKey& k : kKasaIniKeys)
    if (k.dialog != nullptr && dialog == k.dialog) keys.insert({k.section, k.key});
  return keys;
}

// Every key of an INI text with its value.
std::map<KeyName, std::string> entries(std::string_view text) {
  const ini::Document doc = ini::parse(text);
  std::map<KeyName, std::string> out;
  for (const std::string& section : ini::section_names(doc))
    for (const std::string& key : ini::key_names(doc, section))
      out[{section, key}] = std::string(ini::find_value(doc, section, key).value_or(""));
  return out;
}

// The keys whose value differs between two texts (added and removed ones too).
std::set<KeyName> changed(std::string_view before, std::string_view after) {
  const std::map<KeyName, std::string> a = entries(before), b = entries(after);
  std::set<KeyName> out;
  for (const auto& [key, value] : a)
    if (!b.contains(key) || b.at(key) != value) out.insert(key);
  for (const auto& [key, value] : b)
    if (!a.contains(key)) out.insert(key);
  return out;
}

// Each export is named by the table, and each dialog the table names is
// exported; a frame member's key is the row that names it, and no other.
TEST_F(DialogKeysTest, TheTableAndTheDialogsNameEachOther) {
  std::set<std::string> exported;
  for (const rt::ExportEntry& e : dialogs_exports()) {
    SCOPED_TRACE(e.name);
    exported.insert(e.name);
    const std::set<KeyName> keys = keys_of(e.name);
    EXPECT_FALSE(keys.empty()) << "no row of the table names this dialog";
    if (const SettingDialog* d = member(e.name)) {
      ASSERT_NE(d->key, nullptr);
      EXPECT_EQ(keys, (std::set<KeyName>{{d->key->section, d->key->key}}));
    }
  }
  for (const KasaIniKey& k : kKasaIniKeys) {
    if (k.dialog != nullptr) {
      EXPECT_TRUE(exported.contains(k.dialog)) << k.key << ": " << k.dialog;
    }
  }
}

// Each dialog, run over a file of every key with either choice, changes
// exactly the keys of the rows that name it.
TEST_F(DialogKeysTest, EachDialogWritesTheKeysOfItsRowsAndNoOther) {
  for (const rt::ExportEntry& e : dialogs_exports()) {
    SCOPED_TRACE(e.name);
    std::set<KeyName> touched;
    // The device choice applies a device when its radio is chosen: GP550,
    // where the file names FP550; a frame member writes when it closes.
    const bool own = member(e.name) == nullptr;
    for (const std::vector<std::string>& answers :
         own ? std::vector<std::vector<std::string>>{{"key ALT+8", "key ESC", "press OK"}}
             : std::vector<std::vector<std::string>>{{"key ALT+1", "press OK"}, {"key ALT+2", "press OK"}}) {
      start_again();
      use("kasa_ini_every_key.ini");
      const std::string before = slurp(kasa_ini());
      EXPECT_TRUE(run(e.name, answers) == rt::Value(true));
      for (const KeyName& k : changed(before, slurp(kasa_ini()))) touched.insert(k);
    }
    EXPECT_EQ(touched, keys_of(e.name));
  }
}

// Every dialog shows a help of its own, with a title and a text.
TEST_F(DialogKeysTest, EachDialogShowsItsHelp) {
  for (const rt::ExportEntry& e : dialogs_exports()) {
    SCOPED_TRACE(e.name);
    start_again();
    run(e.name, {"key F1", "1", "key ESC"});
    const auto help = help_boxes();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_FALSE(help[0]->title.empty());
    bool text = false;
    for (const std::string& line : help[0]->lines) text = text || line.find_first_not_of(' ') != std::string::npos;
    EXPECT_TRUE(text);
  }
}

// A settings file goes through a load and every dialog closed without a
// change byte for byte: one of every key, and a factory file through the
// dialogs of its keys.
TEST_F(DialogKeysTest, SettingsFilesKeepTheirBytesThroughLoadAndEverySave) {
  for (const char* file : {"kasa_ini_every_key.ini", "kasa_ini_factory.ini"}) {
    SCOPED_TRACE(file);
    start_again();
    use(file);
    const std::string text = slurp(kasa_ini());
    call(&store::KASA_INI_UCITAJ);
    EXPECT_EQ(slurp(kasa_ini()), text);
    const std::map<KeyName, std::string> present = entries(text);
    for (const rt::ExportEntry& e : dialogs_exports()) {
      bool all_there = true;
      for (const KeyName& k : keys_of(e.name)) all_there = all_there && present.contains(k);
      if (!all_there) continue;
      SCOPED_TRACE(e.name);
      run(e.name, {"key ESC"});
      EXPECT_EQ(slurp(kasa_ini()), text);
    }
  }
}

}  // namespace
}  // namespace settings::dialogs
