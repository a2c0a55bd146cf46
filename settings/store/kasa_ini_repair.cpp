#include "settings/store/kasa_ini_repair.h"

#include <optional>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"
#include "settings/store/device_models.h"
#include "settings/store/factory_keys.h"

namespace settings::store {

namespace {

// A byte no text file holds: the control bytes but tab, CR and LF.
bool not_text(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
}

bool holds_non_text(std::string_view bytes) {
  for (char c : bytes)
    if (not_text(c)) return true;
  return false;
}

bool blank_value(std::string_view value) { return rt::alltrim(ini::unquoted(ini::trim(value))).empty(); }

// The text without its lines that hold bytes no text holds, and without a
// last line that has no line end: in a damaged file that line was most
// likely cut, and a value cut short ("rad sa kupcima iskljuc") reads as the
// other option.
std::string text_lines(std::string_view text) {
  const ini::Document doc = ini::parse(text);
  std::string kept;
  for (const ini::Line& line : doc.lines) {
    const std::string_view whole = text.substr(line.start, line.next - line.start);
    if (!holds_non_text(whole) && line.has_line_end()) kept += whole;
  }
  return kept;
}

}  // namespace

IniDamage find_damage(std::string_view text) {
  if (holds_non_text(text)) return IniDamage::NotText;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return IniDamage::Blank;
  std::optional<std::string_view> device = ini::find_value(ini::parse(text), "PRINTER_CFG", "cFP");
  if (!device || blank_value(*device)) return IniDamage::NoDevice;
  return IniDamage::None;
}

std::string damage_cause(IniDamage damage) {
  switch (damage) {
    case IniDamage::NotText:
      return "sadrži bajtove koji nisu tekst"_w;
    case IniDamage::Blank:
      return "prazan je";
    case IniDamage::NoDevice:
      return "ne navodi fiskalni uređaj ([PRINTER_CFG] cFP)"_w;
    case IniDamage::None:
      break;
  }
  return {};
}

std::string repaired_text(std::string_view text, const std::string& code, const std::string& name) {
  std::string out = text_lines(text);
  for (const IniKey& k : factory_keys(factory_data_folder())) {
    std::string_view value = k.value;
    if (k.key == "cFP") {
      value = code;
    } else if (k.key == "cFiskalni_Printer") {
      value = name;
    } else {
      // A key the file gives a value keeps it.
      std::optional<std::string_view> now = ini::find_value(ini::parse(out), k.section, k.key);
      if (now && !blank_value(*now)) continue;
    }
    if (std::optional<std::string> next = ini::set_value(out, k.section, k.key, ini::writable_value(value)))
      out = std::move(*next);
  }
  return out;
}

std::string backup_path(const std::string& kasa_ini) { return rt::resolve_path(kasa_ini + ".bak"); }

rt::Status repair_kasa_ini(const std::string& kasa_ini, std::string_view text, const std::string& comport_ini) {
  if (rt::Status copied = rt::write_file_atomic(backup_path(kasa_ini), text); !copied.ok()) return copied;

  std::string code = rt::alltrim(ini::INI_READ("C", "FP", "cfp", comport_ini).text_or(""));
  const char* name = device_name(code);
  if (name == nullptr) {
    code = kFactoryDeviceCode;
    name = kFactoryDeviceName;
  }
  if (rt::Status written = ini::write_text(kasa_ini, repaired_text(text, code, name)); !written.ok())
    return written;
  // The driver records the device in ComPort.INI [FP] as well.
  rt::call("UPISIFP", rt::Args{code});
  return rt::Status();
}

}  // namespace settings::store
