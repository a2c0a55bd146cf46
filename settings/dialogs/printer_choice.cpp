#include "settings/dialogs/printer_choice.h"

#include <optional>
#include <string>

#include "platform/base/boxes.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "settings/dialogs/sale_settings_help.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace settings::dialogs {

namespace {

const store::DeviceModel& listed_device(int k) { return store::kDeviceModels[k - 1]; }

constexpr int kDarkRed = 10;
const char* const kPointer = "user32.dll,114";
const char* const kComportIni = "ComPort.INI";

// The two keys a choice writes: the display name and the code.
constexpr const store::KasaIniKey& kDeviceName = store::kasa_ini_key("cFiskalni_Printer");
constexpr const store::KasaIniKey& kDeviceCode = store::kasa_ini_key("cFP");

// False after the box when the key was not written.
bool write_printer_key(const store::KasaIniKey& key, const std::string& value) {
  const TIniFile* ini = as_tinifile(rt::vars::get("IniFile"));
  if (ini != nullptr && ini->WriteString(key.section, key.key, value)) return true;
  store::report_kasa_ini_write_failure(key);
  return false;
}

bool call_link(const char* name, const rt::Args& args) {
  if (rt::call("DRAVEK", name, args)) return true;
  base::C_GRESKA("Funkcija " + std::string(name) + " nije dostupna (DRAVEK)", "IZBOR FISKALNOG PRINTERA");
  return false;
}

// Whether ComPort.INI now names the chosen model: UPISIFP gives NIL (its
// own box names a key it could not write), so its write is read back.
bool comport_names(const rt::Value& code) {
  return ini::read_value(rt::in_program_dir(kComportIni), "FP", "cfp").value_or("") == code.text_or("");
}

// KASA.INI gets its text of before the selection back, and the serial
// settings, the named variables and KASA.DBF are loaded from the two files
// again, so all of them keep the previous device. KASA.INI is only put back
// when its text of before was read; a restore that fails says so in F27's box.
void keep_previous_device(const std::string& kasa_ini, const std::optional<std::string>& kasa_ini_before) {
  std::string now;
  if (kasa_ini_before && rt::read_file(kasa_ini, now).ok() && now != *kasa_ini_before)
    if (const rt::Status restored = ini::write_text(kasa_ini, *kasa_ini_before); !restored.ok())
      base::C_GRESKA("Upis u KASA.INI nije uspeo:\r" + rt::shown_path(restored.message()), "KASA.INI");
  call_link("UCITAJPORT", {});
  store::KASA_INI_UCITAJ({});
  rt::vars::assign("nT", device_for_display_name(rt::vars::get("cFiskalni_Printer").text_or("")));
}

// The apply step of one selection. A choice that KASA.INI or ComPort.INI did
// not take is not applied: the boxes name the file, and every place keeps the
// previous device.
void apply_device(ui::FormSession& session, int device) {
  const std::string kasa_ini = rt::resolve_path(store::kasa_ini_path());
  std::optional<std::string> kasa_ini_before{std::string()};
  if (!rt::read_file(kasa_ini, *kasa_ini_before).ok()) kasa_ini_before.reset();
  if (device >= 1 && device <= kDeviceCount) {
    rt::vars::assign("cFiskalni_Printer", rt::Value(listed_device(device).name));
    rt::vars::assign("fp", rt::Value(listed_device(device).code));
  }
  bool written = write_printer_key(kDeviceName, rt::vars::get("cFiskalni_Printer").text_or(""));
  written = write_printer_key(kDeviceCode, rt::vars::get("fp").text_or("")) && written;
  if (!written) {
    keep_previous_device(kasa_ini, kasa_ini_before);
    session.refresh();
    return;
  }
  store::KASA_INI_UCITAJ({});
  // UCITAJPORT loads fp from ComPort.INI, which still names the previous
  // device: keep the chosen code aside for UPISIFP.
  const rt::Value chosen = rt::vars::get("fp");
  if (call_link("UCITAJPORT", {}) && call_link("UPISIFP", {chosen})) {
    if (comport_names(chosen)) {
      call_link("COMPORT_INI", {rt::Value(false)});
    } else {
      keep_previous_device(kasa_ini, kasa_ini_before);
    }
  }
  session.refresh();
}

}  // namespace

ui::Form device_choice_form(int devices) {
  ui::Form form;
  form.title = "IZBOR FISKALNOG PRINTERA";
  form.closing = ui::Closing::Saves;
  form.look.font = "10.Verdana Bold";
  form.text({0, 2}, "KASA RADI SA PRINTEROM");
  ui::Control& current = form.dynamic_text({1, 2}, [] { return rt::vars::get("cFiskalni_Printer").text_or(""); });
  current.name = "cFiskalni_Printer";
  current.look.font = "8.Helv Bold";
  current.look.foreground = kDarkRed;
  for (int k = 1; k <= devices; ++k) {
    ui::Control& radio = form.radio({k + 1.0, 2}, listed_device(k).caption, ui::Binding::variable("nT"), rt::Value(k));
    radio.look.pointer = kPointer;
    if (!listed_device(k).choosable) radio.protect = [] { return true; };
    radio.on_select = [k](ui::FormSession& session) { apply_device(session, k); };
  }
  const ChoiceRows rows = choice_rows(devices);
  for (auto [row, text] : {std::pair{rows.first_hint, "Izabrati printer koji je priključen na računar:"_w},
                           std::pair{rows.second_hint, std::string("POS printer, Fiskalni printer ili Fiskalnu kasu")}}) {
    ui::Control& line = form.text({row, 2}, text);
    line.look.font = "8.Helv";
    line.look.foreground = kDarkRed;
  }
  form.button({rows.buttons, 1}, {15, 2}, "&Uputstvo", ui::kKeyF1, [](ui::FormSession&) { HLP_FISKALNI_PRINTER(); });
  form.end_button({rows.buttons, 16}, {15, 2}, "OK", ui::kKeyEsc);
  return form;
}


int device_for_display_name(const std::string& name) {
  for (int k = 1; k <= kDeviceCount; ++k)
    if (name == listed_device(k).name) return k;
  return 1;
}

rt::Value KASA_RADI_SA_PRINTEROM(const rt::Args&) {
  rt::vars::PrivateFrame frame;
  rt::vars::declare_private("IniFile");
  if (!store::INI_OTVORI({}).logical_or(false)) return rt::Value(false);
  const TIniFile* ini = as_tinifile(rt::vars::get("IniFile"));
  const std::string stored = ini ? ini->ReadString(kDeviceName.section, kDeviceName.key) : std::string();
  rt::vars::assign("cFiskalni_Printer", rt::Value(stored));
  rt::vars::declare_private("nT", rt::Value(device_for_display_name(stored)));
  rt::ValueList cursor{rt::Value("user32.dll"), rt::Value(114)};
  rt::vars::assign("aCUR", rt::Value::array(std::move(cursor)));

  ui::Form form = device_choice_form(kDeviceCount);
  ui::tone(100);
  ui::run_form(form);
  return rt::Value(true);
}

}  // namespace settings::dialogs
