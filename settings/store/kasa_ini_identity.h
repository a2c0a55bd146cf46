// The register's identity in KASA.INI at the start.
//
// The identity keys (the identity column of kasa_ini_keys.h: the store code,
// the register number and the data folder) say which register this is and
// where its tables are. The start reads them from [KASA_CFG]. It never goes
// on, and never lets the repair or the fall-back to the default database
// write, where the file names the register in a way the start would not
// take in; it names the file and the lines, writes nothing and ends:
//   - out of place: the text it goes on with (the file, or the lines a
//     repair keeps of a damaged one) gives a key no value in [KASA_CFG],
//     while a line of text gives it one elsewhere: in another section,
//     before the first one, in a later [KASA_CFG], or a last line the
//     repair leaves out as cut short. The factory value would take its place;
//   - unreadable: the line holding the key's value holds a byte that is no
//     text (a control byte; in a file saved as UTF-8, a letter Windows-1250
//     lacks), a tab inside the value, or a lone CR that breaks the value in
//     two. Such a value names the register as much as a readable one;
//   - incomplete: the store code or the register number names a store or
//     register while the other is missing, blank, or cut short (the file's
//     last line, without a line end, holding less than the two characters
//     of a code). The start would run as another register.
// A 0x1A ending the file is the file's end (ini_encoding.h), no byte of a
// value.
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

enum class IdentityFault { OutOfPlace, Unreadable, Incomplete };

// A line of the file naming an identity value the start would not take in.
struct IdentityLine {
  size_t line = 0;   // 1 for the first line; 0: the key is in no line
  std::string text;  // the line, trimmed, each byte that is no text as <XX>; or what is missing
  IdentityFault fault = IdentityFault::OutOfPlace;
};

// The lines of `file_text` the start would not take in, `used_text` being
// the text it goes on with (the file's, or a repair's). Empty: the start
// may go on.
std::vector<IdentityLine> identity_faults(std::string_view file_text, std::string_view used_text);

// The box that names the file, the damage when there is one (`cause`
// empty: none) and the lines found; nothing has been changed.
void identity_kept_box(const std::string& kasa_ini, const std::string& cause, const std::vector<IdentityLine>& lines);

}  // namespace settings::store
