/*
 * Decides whether a KASA.INI text is damaged, words the damage as a message, and builds a repaired
 * text. repair_kasa_ini takes the device code from ComPort.INI, or the factory code when
 * device_name does not know it. It then hands `decide` to ini::replace_kept together with the
 * ".bak" name. `decide` judges the bytes again, refuses when the repair would lose identity lines,
 * and otherwise returns the repaired text. Only after a written repair is the driver's UPISIFP
 * told the code.
 */
#include "settings/store/kasa_ini_repair.h"

#include <cstdio>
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
#include "settings/store/kasa_ini_keys.h"

namespace settings::store {

namespace {

// A byte no text file holds: the control bytes but tab, CR and LF.
bool not_text(char c) {
  const auto b = static_cast<unsigned char>(c);
  // DEL (0x7F) counts as non-text, as do bytes below 0x20 other than tab, CR and LF; for example
  // NUL gives true and '\t' gives false.
  return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
}

bool holds_non_text(std::string_view bytes) {
  for (char c : bytes)
    if (not_text(c)) return true;
  return false;
}

// Trims, strips quotes, then alltrims, so a value of `"  "` in quotes counts as blank.
bool blank_value(std::string_view value) { return rt::alltrim(ini::unquoted(ini::trim(value))).empty(); }

// The keys that name the device.
constexpr const KasaIniKey& kDeviceCode = kasa_ini_key("cFP");
constexpr const KasaIniKey& kDeviceName = kasa_ini_key("cFiskalni_Printer");

}  // namespace

bool is_text(std::string_view bytes) { return !holds_non_text(bytes); }

// Without a last line that has no line end: in a damaged file that line was
// most likely cut, and a value cut short ("rad sa kupcima iskljuc") reads as
// the other option.
std::string kept_lines(std::string_view text) {
  const ini::Document doc = ini::parse(text);
  std::string kept;
  for (const ini::Line& line : doc.lines) {
    const std::string_view whole = text.substr(line.start, line.next - line.start);
    // Each span runs from start to next and so includes its own line end; the kept lines join back
    // byte for byte.
    if (!holds_non_text(whole) && line.has_line_end()) kept += whole;
  }
  return kept;
}

IniDamage find_damage(std::string_view text) {
  // Non-text bytes are checked first, so a file with a NUL is NotText even when it also lacks cFP.
  if (holds_non_text(text)) return IniDamage::NotText;
  // This also catches an empty text, since find_first_not_of returns npos on it.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return IniDamage::Blank;
  std::optional<std::string_view> device = ini::find_value(ini::parse(text), kDeviceCode.section, kDeviceCode.key);
  if (!device || blank_value(*device)) return IniDamage::NoDevice;
  return IniDamage::None;
}

IniDamage find_damage(const ini::StoredText& stored) {
  // A fault with letter 0 means the bytes were not UTF-8; a nonzero letter is a character
  // Windows-1250 lacks. Either fault outranks the text checks.
  if (stored.fault) return stored.fault->letter == 0 ? IniDamage::NotUtf8 : IniDamage::NotWindows1250;
  return find_damage(stored.text);
}

std::string damage_cause(IniDamage damage, const std::optional<ini::MarkFault>& fault) {
  // Without a fault the line number shows as "?".
  const std::string line = fault ? std::to_string(fault->line) : std::string("?");
  switch (damage) {
    case IniDamage::NotText:
      return "sadrži bajtove koji nisu tekst"_w;
    case IniDamage::Blank:
      return "prazan je";
    case IniDamage::NoDevice:
      return "ne navodi fiskalni uređaj (["_w + kDeviceCode.section + "] " + kDeviceCode.key + ")";
    case IniDamage::NotUtf8:
      return "sačuvan je kao UTF-8, a red "_w + line + " nije ispravan UTF-8";
    case IniDamage::NotWindows1250: {
      char letter[16];
      // A letter of 0x43F prints as "U+043F".
      std::snprintf(letter, sizeof letter, "U+%04X", fault ? static_cast<unsigned>(fault->letter) : 0u);
      return "sačuvan je kao UTF-8, a red "_w + line + " sadrži znak "_w + letter +
             " kog nema u kodnoj strani Windows-1250";
    }
    case IniDamage::None:
      break;
  }
  // None yields an empty cause.
  return {};
}

std::string repaired_text(std::string_view text, const std::string& code, const std::string& name) {
  std::string out = kept_lines(text);
  for (const IniKey& k : factory_keys(factory_data_folder())) {
    std::string_view value = k.value;
    // The code and the name always take the given values, even over non-blank ones in the file.
    if (k.key == kDeviceCode.key) {
      value = code;
    } else if (k.key == kDeviceName.key) {
      value = name;
    } else {
      // A key the file gives a value keeps it.
      std::optional<std::string_view> now = ini::find_value(ini::parse(out), k.section, k.key);
      if (now && !blank_value(*now)) continue;
    }
    // When set_value returns nothing, the key is skipped and `out` stays as it was.
    if (std::optional<std::string> next = ini::set_value(out, k.section, k.key, ini::writable_value(value)))
      out = std::move(*next);
  }
  return out;
}

std::string damage_cause(std::string_view bytes) {
  const ini::StoredText stored = ini::stored_text(bytes);
  return damage_cause(find_damage(stored), stored.fault);
}

Repair repair_kasa_ini(const std::string& kasa_ini, const std::string& comport_ini) {
  // " GP100 " becomes "GP100"; an unknown or empty code such as "XYZ" falls back to the factory
  // device.
  std::string code = rt::alltrim(ini::INI_READ("C", "FP", "cfp", comport_ini).text_or(""));
  const char* name = device_name(code);
  if (name == nullptr) {
    code = kFactoryDeviceCode;
    name = kFactoryDeviceName;
  }
  Repair out;
  auto decide = [&](std::string_view bytes) -> std::optional<std::string> {
    // The bytes are kept even when no repair follows, so the caller can word the cause as judged.
    out.bytes = bytes;
    const ini::StoredText stored = ini::stored_text(bytes);
    if (find_damage(stored) == IniDamage::None) return std::nullopt;
    // The original text is compared with what the repair would keep; any identity line lost means
    // nothing is written.
    out.identity = identity_faults(stored.text, kept_lines(stored.text));
    if (!out.identity.empty()) {
      out.outcome = Repair::Outcome::IdentityKept;
      return std::nullopt;
    }
    out.outcome = Repair::Outcome::Repaired;
    return repaired_text(stored.text, code, name);
  };
  out.failure = ini::replace_kept(kasa_ini, kasa_ini + ".bak", decide, out.copy);
  // A failure sets Failed over whatever outcome `decide` chose.
  if (!out.failure.ok()) {
    out.outcome = Repair::Outcome::Failed;
    return out;
  }
  // The driver records the device in ComPort.INI [FP] as well.
  if (out.outcome == Repair::Outcome::Repaired) rt::call("UPISIFP", rt::Args{code});
  return out;
}

}  // namespace settings::store
