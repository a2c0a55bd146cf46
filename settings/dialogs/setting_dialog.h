// The settings dialog: one key of KASA.INI shown as a choice of two radio
// buttons under a heading and an explanation line, with a help button and an
// OK button. Every settings dialog but the device choice is one of these,
// described by data (SettingDialog) and run by run_setting_dialog. The key's
// section and kind come from its row of the table of keys (kasa_ini_keys.h),
// which names the dialog in turn.
//
// Each member is exported under its own name (member_exports below): a
// family's rows are its exports, in their order.
//
// One run:
//   1. KASA.INI must exist (INI_OTVORI); when it does not, its error box has
//      been shown and the run gives false: no tone, no dialog, no write.
//   2. The key is read (text form: TIniFile ReadString; typed form: INI_READ
//      with the type letter) into the settings variable, assigned by name.
//   3. The option is preselected: the radio whose stored value the read
//      value is compared with when they are equal, else the other one.
//   4. Tone 100 Hz; the dialog runs until OK, Esc or the close box; every
//      way of ending it keeps the selection (there is no cancel).
//   5. The selected radio's stored value goes into the settings variable and
//      the key; a marker file, where the dialog has one, is made or erased
//      first. A failed key write shows an error box naming KASA.INI and the
//      key; the settings are reloaded (KASA_INI_UCITAJ) in any case.
//   6. The text form sounds 100 Hz again. The run gives true.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/exports.h"
#include "runtime/value.h"
#include "settings/store/kasa_ini_keys.h"

namespace settings::dialogs {

// How the key is reached. Text: a text through the TIniFile object on
// KASA.INI; radios carry 1 and 2. Typed: INI_READ/INI_WRITE with the type
// letter of the key's kind on the file's path; radios carry 0 and 1.
enum class KeyForm { Text, Typed };

// Where a marker file lives: the program folder or the data folder.
enum class MarkerFolder { None, Program, Data };

struct SettingDialog {
  const char* export_name = "";  // the name the host calls it by
  const char* purpose = "";      // what it does, in the export table
  // A member with a dialog of its own (the device choice): its export runs
  // this, and the fields below are not used.
  rt::ExportFn own_dialog = nullptr;
  const store::KasaIniKey* key = nullptr;  // the key it reads and writes
  KeyForm form = KeyForm::Text;
  std::string variable = {};  // the settings variable, assigned by name
  rt::Value stored[2] = {};   // what radio 1 and radio 2 store
  int compared_radio = 1;     // whose stored value the read value is tested against
  std::string title = {};
  std::string heading = {};
  std::string explanation = {};
  std::string captions[2] = {};
  // Help: a help function (shown with text and title, then the keyboard
  // type-ahead is dropped), or else an inline text shown in the help box
  // with style `help_style` and colour "B".
  void (*help_function)() = nullptr;
  std::string help_text = {};
  std::string help_title = {};
  std::string help_style = "H";
  // A marker file whose presence stands for radio 2.
  MarkerFolder marker_folder = MarkerFolder::None;
  std::string marker_name = {};
};

// The option value of radio 1 and radio 2 in a form.
int radio_value(KeyForm form, int radio);

// The radio (1 or 2) preselected for a value read from the key.
int preselected_radio(const SettingDialog& d, const rt::Value& read);

// Runs the dialog as described above; false only when KASA.INI is missing.
// REQUIRES: d.key (every member of the frame names its key).
rt::Value run_setting_dialog(const SettingDialog& d);

// A member's export: its name, no parameters, its purpose; it runs the
// member's own dialog, or else `run_frame`.
rt::ExportEntry member_export(const SettingDialog& d, rt::ExportFn run_frame);

// Runs member I of the static array Members through the frame.
template <const auto& Members, size_t I>
rt::Value run_member(const rt::Args&) {
  return run_setting_dialog(Members[I]);
}

// The exports of a family's members (a static array of rows), in its order,
// each with a function of its own.
template <const auto& Members>
std::vector<rt::ExportEntry> member_exports() {
  return []<size_t... I>(std::index_sequence<I...>) {
    return std::vector<rt::ExportEntry>{member_export(Members[I], &run_member<Members, I>)...};
  }(std::make_index_sequence<std::size(Members)>{});
}

// Joins help lines into one text, ";" between two lines.
std::string help_lines(const std::vector<std::string>& lines);

// A help function's box: the text and the title, then the keyboard
// type-ahead is dropped.
void show_help(std::string_view text, std::string_view title);

}  // namespace settings::dialogs
