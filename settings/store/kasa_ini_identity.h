// The register's identity in KASA.INI at the start.
//
// The identity keys (the identity column of kasa_ini_keys.h: the store code,
// the register number and the data folder) say which register this is and
// where its tables are. The start reads them from [KASA_CFG]. Where the text
// it goes on with (the file, or the lines a repair keeps of a damaged one)
// gives one of them no value there, the repair, or the fall-back to the
// default database, would put the factory value in its place. That never
// happens while the file holds a value for the key in another line it can
// read (one of text only): in another section, before the first one, in a
// later [KASA_CFG], or a last line the repair leaves out as cut short. The
// start then names the file and the lines it found, writes nothing and ends.
// A line holding bytes that are no text is not read: its value is not known.
//
// A value that names nothing does not stop it: a blank one, the factory
// value, and the store code "00" (a register of no store works as store 11
// and register 11).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace settings::store {

// A line of the file naming an identity value the start would not read.
struct IdentityLine {
  size_t line = 0;   // 1 for the first line
  std::string text;  // the line as the file holds it, trimmed
};

// The lines of `file_text` that give an identity key a value where
// `used_text` gives it none in [KASA_CFG]. Empty: the start may go on.
std::vector<IdentityLine> identity_out_of_place(std::string_view file_text, std::string_view used_text);

// The box that names the file, the damage when there is one (`cause`
// empty: none) and the lines found; nothing has been changed.
void identity_kept_box(const std::string& kasa_ini, const std::string& cause, const std::vector<IdentityLine>& lines);

}  // namespace settings::store
