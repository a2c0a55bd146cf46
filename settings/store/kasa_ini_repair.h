// A damaged KASA.INI and its repair at the start.
//
// KASA.INI is damaged when it holds bytes that are no text (NUL and the
// other control bytes but tab, CR and LF: a file overwritten by something
// else, or cut by a crash of the disk), when it holds nothing but blanks, or
// when it names no device ([PRINTER_CFG] cFP blank or missing: a file cut
// short, or one that never was the register's).
//
// The repair keeps everything the operator had: the file is first copied
// whole to KASA.INI.bak (no copy, no repair); the lines holding bytes that
// are no text are left out, and so is a last line without a line end (most
// likely cut in the middle of its value); every factory key that is absent or blank is
// added, every other key is kept; the device is ComPort.INI's cfp when that
// is one of the ten codes, else the factory one, recorded in both files.
// The new text replaces the file in one write. KASA.DBF is not touched: the
// settings are loaded, and mirrored, only by the next start.
#pragma once

#include <string>
#include <string_view>

#include "runtime/status.h"

namespace settings::store {

enum class IniDamage { None, NotText, Blank, NoDevice };

// What is wrong with a KASA.INI whose bytes are `text`.
IniDamage find_damage(std::string_view text);

// The cause as a box tells it (Windows-1250).
std::string damage_cause(IniDamage damage);

// The repaired text of a damaged `text`, naming the device `code` / `name`.
std::string repaired_text(std::string_view text, const std::string& code, const std::string& name);

// The repair of the file kasa_ini whose bytes are `text`; `comport_ini`
// supplies the device. Not ok, with the reason, when the copy or the new
// file cannot be written (the file is then as it was).
rt::Status repair_kasa_ini(const std::string& kasa_ini, std::string_view text, const std::string& comport_ini);

// KASA.INI.bak beside kasa_ini.
std::string backup_path(const std::string& kasa_ini);

}  // namespace settings::store
