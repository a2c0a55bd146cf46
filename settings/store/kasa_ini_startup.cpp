#include "settings/store/kasa_ini_startup.h"

#include <string>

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

bool repair_blank_device(const std::string& kasa_ini, const std::string& comport_ini) {
  std::string bytes;
  if (!rt::read_file(kasa_ini, bytes).ok()) return false;
  if (!rt::write_file_atomic(rt::resolve_path(kasa_ini + ".bak"), bytes).ok()) return false;

  std::string code = rt::alltrim(ini::INI_READ("C", "FP", "cfp", comport_ini).text_or(""));
  const char* name = device_name(code);
  if (name == nullptr) {
    code = kFactoryDeviceCode;
    name = kFactoryDeviceName;
  }

  rt::Value object = new_tinifile(kasa_ini);
  const TIniFile& ini = *as_tinifile(object);
  for (IniKey k : factory_keys(factory_data_folder())) {
    const bool device_key = k.key == "cFP" || k.key == "cFiskalni_Printer";
    if (device_key) k.value = k.key == "cFP" ? code : name;
    if (device_key || rt::alltrim(ini.ReadString(k.section, k.key)).empty()) ini.WriteString(k.section, k.key, k.value);
  }
  // The driver records the device in ComPort.INI [FP] as well.
  call_driver("UPISIFP", rt::Args{code});
  return true;
}

rt::Value KASA_INIT_INI(const rt::Args&) {
  if (!rt::file_exists(kasa_ini_path())) rt::invoke(&KASA_INI_KREIRAJ, rt::Args{});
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
      if (repair_blank_device(kasa_ini, comport_ini)) call_driver("UCITAJPORT");
      // A repair that could not be written (a read-only KASA.INI) leaves no
      // device to work with: the program ends after saying so. (A file that
      // cannot be read at all is reported by the load below.)
      std::string bytes;
      if (rt::read_file(kasa_ini, bytes).ok() &&
          rt::alltrim(ini::INI_READ("C", "PRINTER_CFG", "cFP", kasa_ini).text_or("")).empty()) {
        report_kasa_ini_write_failure("PRINTER_CFG", "cFP");
        rt::end_program();
      }
    } else {
      rt::erase_file(comport_ini);
      rt::invoke(&KASA_INI_KREIRAJ, rt::Args{});
      rt::invoke(&COMPORT_INI_KREIRAJ, rt::Args{});
      call_driver("UCITAJPORT");
    }
  }

  rt::Value loaded = rt::invoke(&KASA_INI_UCITAJ, rt::Args{});
  if (loaded.is_logical() && !loaded.as_logical()) rt::end_program();
  return rt::Value();
}

}  // namespace settings::store
