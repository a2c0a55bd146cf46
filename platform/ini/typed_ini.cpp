/*
 * Converts one INI key to and from a runtime Value. INI_READ fetches the raw text with read_value,
 * then converts it by the first letter of the type: N through val, L through a non-zero leading
 * whole number, and anything else stays as text. A missing key gives "", 0 or false. INI_WRITE
 * ignores the letter, takes the stored text from the value's own type (stored_form) and writes it
 * with write_value.
 */
#include "platform/ini/typed_ini.h"

#include <optional>
#include <string>

#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "runtime/ascii_case.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace ini {

namespace {

// The first non-blank character, upper-cased: "l" gives 'L' and " n" gives 'N'; an empty or
// all-blank type reads as 'C'.
char letter(std::string_view type) {
  std::string_view t = trim(type);
  if (t.empty()) return 'C';
  return rt::upper_ascii(t.front());
}

// The stored form of a value; std::nullopt for a value that has none.
std::optional<std::string> stored_form(const rt::Value& value) {
  switch (value.type()) {
    case rt::Type::Nil:
      return std::string();
    case rt::Type::Logical:
      // Storing "1" and "0" is what lets an integer read treat true as non-zero.
      return std::string(value.as_logical() ? "1" : "0");
    case rt::Type::Number:
      return rt::num_text(value.as_number());
    case rt::Type::Text:
      return value.as_text();
    case rt::Type::Date:
      return rt::dtos(value.as_date());
    case rt::Type::Array:
    case rt::Type::Object:
      break;
  }
  // Arrays and objects come out as nullopt, so INI_WRITE refuses them before the file is touched.
  return std::nullopt;
}

}  // namespace

rt::Value INI_READ(std::string_view type, std::string_view section, std::string_view key, std::string_view file) {
  std::optional<std::string> stored = read_value(file, section, key);
  switch (letter(type)) {
    case 'N':
      return rt::Value(stored ? rt::val(*stored) : 0.0);
    case 'L':
      // "-1" reads true; "T" and "" read false, because their leading whole number is 0.
      return rt::Value(stored ? leading_int(*stored) != 0 : false);
    default:
      return rt::Value(stored ? std::move(*stored) : std::string());
  }
}

bool INI_WRITE(std::string_view type, std::string_view section, std::string_view key, const rt::Value& value,
               std::string_view file) {
  (void)type;  // the value's own type decides its stored form
  std::optional<std::string> text = stored_form(value);
  if (!text) return false;
  // The status is reduced to a bool, and its message is dropped.
  return write_value(file, section, key, *text).ok();
}

}  // namespace ini
