// A damaged KASA.INI and its repair at the start.
//
// KASA.INI is damaged when it holds bytes that are no text (NUL and the
// other control bytes but tab, CR and LF: a file overwritten by something
// else, or cut by a crash of the disk), when it holds nothing but blanks, or
// when it names no device ([PRINTER_CFG] cFP blank or missing: a file cut
// short, or one that never was the register's). A file saved as UTF-8 with
// its mark (ini_encoding.h) is damaged too when a place in it is not UTF-8
// or holds a character Windows-1250 lacks.
//
// The repair keeps everything the operator had: the file is first copied
// whole, byte for byte, to KASA.INI.bak, or to the first free name after it
// when an older copy is there (kept_copy.h; no copy, no repair); the lines
// holding bytes that are no text are left out, and so is a last line
// without a line end (most likely cut in the middle of its value); every
// factory key that is absent or blank is added, every other key is kept; the
// device is ComPort.INI's cfp when that is one of the ten codes, else the
// factory one, recorded in both files. The new text replaces the file in one
// write, in Windows-1250 without a mark. KASA.DBF is not touched: the
// settings are loaded, and mirrored, only by the next start.
//
// The start runs the repair only where it keeps the register's identity
// (kasa_ini_identity.h) and KASA.INI is no link to a file elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ini/ini_encoding.h"
#include "runtime/status.h"

namespace settings::store {

enum class IniDamage { None, NotText, Blank, NoDevice, NotUtf8, NotWindows1250 };

// What is wrong with a KASA.INI whose text (Windows-1250) is `text`.
IniDamage find_damage(std::string_view text);
// The same for the file as read: a marked file's unreadable place first.
IniDamage find_damage(const ini::StoredText& stored);

// The cause as a box tells it (Windows-1250); the mark's fault gives the
// line and the character where the file could not be read.
std::string damage_cause(IniDamage damage, const std::optional<ini::MarkFault>& fault = std::nullopt);

// Whether the bytes are text: no control bytes but tab, CR and LF.
bool is_text(std::string_view bytes);

// The lines of a damaged `text` that the repair keeps: those of text only,
// without a last line that has no line end.
std::string kept_lines(std::string_view text);

// The repaired text of a damaged `text`, naming the device `code` / `name`.
std::string repaired_text(std::string_view text, const std::string& code, const std::string& name);

// The repair of the file kasa_ini whose bytes are `bytes` and text `text`;
// `comport_ini` supplies the device; `copy` gets the path of the copy.
// Not ok, with the reason, when the copy or the new file cannot be written
// (the file is then as it was).
rt::Status repair_kasa_ini(const std::string& kasa_ini, std::string_view bytes, std::string_view text,
                           const std::string& comport_ini, std::string& copy);

}  // namespace settings::store
