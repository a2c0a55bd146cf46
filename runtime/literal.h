// xBase literals as the host reads and prints them: NIL, .T./.F., numbers,
// double-quoted texts (UTF-8 or \xNN escapes, kept as Windows-1250 bytes;
// \" and \\ for the quote and the backslash), {...} arrays and 0dYYYYMMDD
// dates (0d00000000 is the empty date).
#pragma once

#include <string>
#include <string_view>

#include "runtime/status.h"
#include "runtime/value.h"

namespace rt {

// Parses one literal that fills the whole text (blanks around it allowed).
// InvalidArgument saying why when it is not one.
Status parse_literal(std::string_view text, Value& out);

// Parses a literal at the start of text; pos is advanced past it.
Status parse_literal_at(std::string_view text, size_t& pos, Value& out);

// The literal of a value. Texts show as UTF-8, or with bytes_escaped every
// byte outside printable ASCII as \xNN.
std::string to_literal(const Value& v, bool bytes_escaped = false);

}  // namespace rt
