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
// (kasa_ini_identity.h) and KASA.INI is no link to a file elsewhere. Of
// several starts that find the file damaged at once one repairs it: the
// damage is judged again under the lock of the file's folder (ini_file.h
// replace_kept), and a start that finds it repaired there reads the
// repaired file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini_encoding.h"
#include "runtime/status.h"
#include "settings/store/kasa_ini_identity.h"

namespace settings::store {

enum class IniDamage { None, NotText, Blank, NoDevice, NotUtf8, NotWindows1250 };

// What is wrong with a KASA.INI whose text (Windows-1250) is `text`.
IniDamage find_damage(std::string_view text);
// The same for the file as read: a marked file's unreadable place first.
IniDamage find_damage(const ini::StoredText& stored);

// The cause as a box tells it (Windows-1250); the mark's fault gives the
// line and the character where the file could not be read.
std::string damage_cause(IniDamage damage, const std::optional<ini::MarkFault>& fault = std::nullopt);
// The same for the file's bytes.
std::string damage_cause(std::string_view bytes);

// Whether the bytes are text: no control bytes but tab, CR and LF.
bool is_text(std::string_view bytes);

// The lines of a damaged `text` that the repair keeps: those of text only,
// without a last line that has no line end.
std::string kept_lines(std::string_view text);

// The repaired text of a damaged `text`, naming the device `code` / `name`.
std::string repaired_text(std::string_view text, const std::string& code, const std::string& name);

// What a repair of KASA.INI came to, judged on the file as it is under the
// lock.
struct Repair {
  enum class Outcome {
    Repaired,      // copied, then repaired; `copy` names the copy
    NotNeeded,     // not damaged (any more): another start repaired it
    IdentityKept,  // the repair would replace the register's identity: `identity`; nothing written
    Failed,        // the copy or the new file could not be written: `failure`; the file is as it was
  };
  Outcome outcome = Outcome::NotNeeded;
  std::string bytes;  // the file as judged
  std::vector<IdentityLine> identity;
  std::string copy;
  rt::Status failure;
};

// The repair of the file kasa_ini; `comport_ini` supplies the device, which
// is recorded in ComPort.INI too once the file is repaired.
Repair repair_kasa_ini(const std::string& kasa_ini, const std::string& comport_ini);

}  // namespace settings::store
