#include "settings/store/kasa_ini_startup.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/typed_ini.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/xbase_text.h"
#include "settings/store/comport_default.h"
#include "settings/store/derived_settings.h"
#include "settings/store/factory_keys.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace settings::store {

namespace {

constexpr const char* kComportName = "ComPort.ini";

void call_driver(const char* name, const rt::Args& args = {}) { rt::call(name, args); }

std::string comport_ini_path() { return rt::in_program_dir(kComportName); }

}  // namespace

rt::Status repair_blank_device(const std::string& kasa_ini, const std::string& bytes, const std::string& comport_ini) {
  if (rt::Status copied = rt::write_file_atomic(rt::resolve_path(kasa_ini + ".bak"), bytes); !copied.ok())
    return copied;

  std::string code = rt::alltrim(ini::INI_READ("C", "FP", "cfp", comport_ini).text_or(""));
  const char* name = device_name(code);
  if (name == nullptr) {
    code = kFactoryDeviceCode;
    name = kFactoryDeviceName;
  }

  rt::Value object = new_tinifile(kasa_ini);
  const TIniFile& ini = *as_tinifile(object);
  rt::Status device_recorded;
  for (IniKey k : factory_keys(factory_data_folder())) {
    const bool device_key = k.key == "cFP" || k.key == "cFiskalni_Printer";
    if (device_key) k.value = k.key == "cFP" ? code : name;
    if (!device_key && !rt::alltrim(ini.ReadString(k.section, k.key)).empty()) continue;
    ini::Status written = ini::write_value(kasa_ini, k.section, k.key, k.value);
    if (k.key == "cFP") device_recorded = written;
  }
  // The driver records the device in ComPort.INI [FP] as well; a device
  // KASA.INI did not take is not recorded there (the caller says why).
  if (device_recorded.ok()) call_driver("UPISIFP", rt::Args{code});
  return device_recorded;
}

rt::Value KASA_INIT_INI(const rt::Args&) {
  if (!rt::file_exists(kasa_ini_path())) {
    rt::invoke(&KASA_INI_KREIRAJ, rt::Args{});
    // A program folder that cannot be written (another user's, read-only) is
    // told as such, with the system's reason, never as a missing file.
    if (rt::Status made = last_factory_write(); !made.ok()) {
      base::C_GRESKA("Upis u KASA.INI nije uspeo:\r\n" + made.message(), "KASA.INI");
      rt::end_program();
    }
  }
  if (!rt::file_exists(comport_ini_path())) {
    rt::invoke(&COMPORT_INI_KREIRAJ, rt::Args{});
    if (!rt::file_exists(comport_ini_path())) call_driver("UCITAJPORT");
  }

  const std::string kasa_ini = kasa_ini_path();
  const std::string comport_ini = comport_ini_path();
  rt::vars::declare_private("IniFile");
  rt::vars::declare_private("KasaIni", kasa_ini);
  rt::vars::declare_private("ComIni", comport_ini);
  rt::vars::set_public("fp", ini::INI_READ("C", "PRINTER_CFG", "cFP", kasa_ini));

  if (rt::alltrim(rt::vars::get("fp").text_or("")).empty()) {
    if (rt::file_exists(kasa_ini)) {
      // A file that cannot be read at all is never touched: the load below
      // reports it.
      std::string bytes;
      if (rt::read_file(kasa_ini, bytes).ok()) {
        if (repair_blank_device(kasa_ini, bytes, comport_ini).ok()) {
          call_driver("UCITAJPORT");
        } else {
          // A repair that could not be written (a read-only KASA.INI) leaves
          // no device to work with: the program ends after saying so.
          report_kasa_ini_write_failure("PRINTER_CFG", "cFP");
          rt::end_program();
        }
      }
    } else {
      // Both files made anew. ComPort.INI is replaced whole by its writer,
      // and only once KASA.INI exists: where KASA.INI cannot be made (a full
      // disk) nothing is removed, and the load below says so and ends.
      rt::invoke(&KASA_INI_KREIRAJ, rt::Args{});
      if (rt::file_exists(kasa_ini)) {
        rt::invoke(&COMPORT_INI_KREIRAJ, rt::Args{});
        call_driver("UCITAJPORT");
      }
    }
  }

  rt::Value loaded = rt::invoke(&KASA_INI_UCITAJ, rt::Args{});
  if (loaded.is_logical() && !loaded.as_logical()) rt::end_program();
  return rt::Value();
}

}  // namespace settings::store
