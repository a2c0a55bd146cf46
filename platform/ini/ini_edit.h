// Edits of an INI text that keep every byte they do not touch. Pure, like
// ini_parse.h: text in, new text out.
//
// Placement:
//  - an existing key: its line is rewritten in place as key=value (the key as
//    the file spells it), the first occurrence in the first section of the name;
//  - a new key: a line after the last non-blank line of its section (blank
//    lines that part it from the next section stay behind it);
//  - a new section: "[section]" and the key at the end of the text.
// Every line written ends in CR LF; a last line without a line end gets one
// before anything is added behind it. Blank lines, comments, other lines and
// other sections keep their bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ini {

// A section or key name that can be written: no CR, LF, "[", "]" or "=", and a
// key that would not read back as a comment (a leading ";"). Checked on the
// trimmed name.
bool writable_section_name(std::string_view name);
bool writable_key_name(std::string_view name);
// A value as written: cut at its first CR or LF (a line break would start a
// new line of the file).
std::string_view writable_value(std::string_view value);

// Each gives the new text, or std::nullopt when the text would not change.
// REQUIRES: names that pass the checks above and a value from writable_value.
std::optional<std::string> set_value(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value);
// Removes every entry of the key in the first section of the name.
std::optional<std::string> remove_key(std::string_view text, std::string_view section, std::string_view key);
// Removes every section of the name: its header and all lines up to the next
// section header.
std::optional<std::string> remove_section(std::string_view text, std::string_view section);

}  // namespace ini
