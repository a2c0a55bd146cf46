// The base library's typed INI read and write: one key, converted by a type
// letter, on the same engine as every other INI access (ini_file.h).
//
// Type letters (either case): "C" text, "N" number, "L" logical.
// Stored forms: a text as it stands (cut at its first CR or LF); a number as
// its decimal text ("25", "-3", "12.50"; rt::num_text); a logical as "1" for
// true and "0" for false, so that an integer read gives non-zero for true.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace ini {

// INI_READ(type, section, key, file): the key's value as the type letter says:
// "C" the text ("" when missing), "N" its number by VAL (0 when missing), "L"
// true when its leading whole number is not 0 (false when missing). An unknown
// letter reads as "C". Never writes.
rt::Value INI_READ(std::string_view type, std::string_view section, std::string_view key, std::string_view file);

// INI_WRITE(type, section, key, value, file): stores the value in its stored
// form, creating the file, the section and the key as needed. The value's own
// type picks the form (a logical is "1"/"0" whatever the letter; a date is
// "YYYYMMDD"; NIL is the empty text). False when the write fails or a name is
// refused (ini_file.h write_value); arrays and objects are refused.
[[nodiscard]] bool INI_WRITE(std::string_view type, std::string_view section, std::string_view key, const rt::Value& value,
               std::string_view file);

}  // namespace ini
