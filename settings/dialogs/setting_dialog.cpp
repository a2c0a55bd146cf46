/*
 * Runs one KASA.INI key as a two-radio form. run_setting_dialog opens the file, reads the key
 * through read_key into the named settings variable, preselects a radio, and builds the form with
 * build_form bound to a local option value. After the form ends, it maps the option back to a
 * radio, makes or erases the marker file, writes that radio's stored value through write_key, and
 * reloads the settings whether or not the write succeeded. IniFile lives in a private frame for
 * the run only; in the typed form the run assigns it the file's path.
 */
#include "settings/dialogs/setting_dialog.h"

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/folders.h"
#include "settings/dialogs/marker_file.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace settings::dialogs {
namespace {

constexpr double kOpenTone = 100;
constexpr double kFocusTone = 2000;
const ui::Size kButtonSize{10, 1.2};

// Both forms take KASA.INI from the program folder.
std::string kasa_ini_text_path() { return base::GDE_EXE() + "\\KASA.INI"; }

// Data and None both fall to GDE_SAM; the run calls this only when marker_folder is not None.
std::string marker_path(const SettingDialog& d) {
  const std::string folder = d.marker_folder == MarkerFolder::Program ? base::GDE_EXE() : base::GDE_SAM();
  return folder + "\\" + d.marker_name;
}

// When IniFile holds no TIniFile, the text form reads an empty text, which then fails the
// preselect comparison.
rt::Value read_key(const SettingDialog& d) {
  const store::KasaIniKey& k = *d.key;
  if (d.form == KeyForm::Typed) return store::read_kasa_ini(k, kasa_ini_text_path());
  const TIniFile* ini = as_tinifile(rt::vars::get("IniFile"));
  return rt::Value(ini ? ini->ReadString(k.section, k.key) : std::string());
}

// In the text form a missing TIniFile counts as a failed write; a value with no text is written as
// "".
bool write_key(const SettingDialog& d, const rt::Value& value) {
  const store::KasaIniKey& k = *d.key;
  if (d.form == KeyForm::Typed) return store::write_kasa_ini(k, value, kasa_ini_text_path());
  const TIniFile* ini = as_tinifile(rt::vars::get("IniFile"));
  return ini != nullptr && ini->WriteString(k.section, k.key, value.text_or(""));
}

void show_inline_help(const SettingDialog& d) {
  base::C__PROCITAJ(d.help_text, d.help_title, rt::Value(), d.help_style, "B");
}

// option is bound by reference, so the form writes the picked radio's value straight into the
// caller's variable, which must outlive run_form; the F1 handler captures d by reference too.
ui::Form build_form(const SettingDialog& d, rt::Value& option) {
  ui::Form form;
  form.title = d.title;
  form.closing = ui::Closing::Saves;
  form.text({0, 1}, d.heading);
  form.text({1, 1}, d.explanation);
  for (int r = 1; r <= 2; ++r) {
    ui::Control& radio =
        form.radio({1.0 + r, 1}, d.captions[r - 1], ui::Binding::reference(option), rt::Value(radio_value(d.form, r)));
    radio.group = "RADIO1";
    radio.on_focus = [](ui::FormSession&) { ui::tone(kFocusTone); };
  }
  // The help box opens over the dialog, which stays open behind it and keeps
  // the focus; the help can be opened any number of times.
  form.button({5, 1}, kButtonSize, "&Uputstvo", ui::kKeyF1, [&d](ui::FormSession&) {
    if (d.help_function != nullptr)
      d.help_function();
    else
      show_inline_help(d);
  });
  form.end_button({5, 11}, kButtonSize, "OK", ui::kKeyEsc);
  return form;
}

}  // namespace

// For example, radio 2 carries 2 in the text form and 1 in the typed form.
int radio_value(KeyForm form, int radio) { return form == KeyForm::Text ? radio : radio - 1; }

// Only one stored value is tested: with compared_radio 1, any read other than exactly stored[0] (a
// capital letter, an empty key) selects radio 2.
int preselected_radio(const SettingDialog& d, const rt::Value& read) {
  const int other = d.compared_radio == 1 ? 2 : 1;
  return read == d.stored[d.compared_radio - 1] ? d.compared_radio : other;
}

rt::Value run_setting_dialog(const SettingDialog& d) {
  rt::vars::PrivateFrame frame;
  rt::vars::declare_private("IniFile");
  // A failed open returns before any tone, form or write.
  if (!store::INI_OTVORI({}).logical_or(false)) return rt::Value(false);
  if (d.form == KeyForm::Typed) rt::vars::assign("IniFile", rt::Value(kasa_ini_text_path()));

  const rt::Value read = read_key(d);
  rt::vars::assign(d.variable, read);
  rt::Value option(radio_value(d.form, preselected_radio(d, read)));

  ui::Form form = build_form(d, option);
  ui::tone(kOpenTone);
  ui::run_form(form);

  // The option as the dialog left it; a value of neither radio writes back
  // the text read.
  rt::Value chosen = read;
  // radio stays 0 when the option matches neither radio, and then the read value is written back
  // unchanged.
  int radio = 0;
  for (int r = 1; r <= 2; ++r)
    if (option == rt::Value(radio_value(d.form, r))) radio = r;
  if (radio != 0) chosen = d.stored[radio - 1];

  // The marker is handled before the key, and radio 0 erases it just as radio 1 does.
  if (d.marker_folder != MarkerFolder::None) {
    const std::string marker = marker_path(d);
    // The marker switches the feature on its own: a change that did not reach
    // it is reported like a failed key.
    if (radio == 2 && !write_marker(marker)) {
      base::C_GRESKA("Upis u " + d.marker_name + " nije uspeo:\r" + rt::shown_path(rt::resolve_path(marker)), d.marker_name);
    } else if (radio != 2 && !erase_marker(marker)) {
      base::C_GRESKA("Brisanje " + d.marker_name + " nije uspelo:\r" + rt::shown_path(rt::resolve_path(marker)), d.marker_name);
    }
  }
  // The variable takes the choice before the write, so it is set even when the write fails.
  rt::vars::assign(d.variable, chosen);
  if (!write_key(d, chosen)) store::report_kasa_ini_write_failure(*d.key);
  store::KASA_INI_UCITAJ({});
  if (d.form == KeyForm::Text) ui::tone(kOpenTone);
  return rt::Value(true);
}

rt::ExportEntry member_export(const SettingDialog& d, rt::ExportFn run_frame) {
  return {d.export_name, d.own_dialog != nullptr ? d.own_dialog : run_frame, "", "", d.purpose};
}

std::string help_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += ';';
    text += lines[i];
  }
  return text;
}

// Flushing after the box drops keys pressed while it was up, so they do not reach the dialog
// behind it.
void show_help(std::string_view text, std::string_view title) {
  base::C__PROCITAJ(text, title);
  ui::flush_keyboard();
}

}  // namespace settings::dialogs
