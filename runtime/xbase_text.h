// Text functions of the xBase runtime on byte strings (Windows-1250).
//
// Every width, position and count is in bytes; positions are 1-based as in
// xBase. Only the blank (0x20) counts as a blank: tabs, CR and LF are kept by
// the trimming functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace rt {

// PADR/PADL/PADC: the text filled with `fill` on the right, on the left, or on
// both sides (the odd byte on the right) to `width` bytes. A longer text is
// cut to its first `width` bytes by all three; a width below 1 gives "".
std::string padr(std::string_view text, int width, char fill = ' ');
std::string padl(std::string_view text, int width, char fill = ' ');
std::string padc(std::string_view text, int width, char fill = ' ');

// ALLTRIM/LTRIM/RTRIM: blanks removed at both ends, at the start, at the end.
std::string alltrim(std::string_view text);
std::string ltrim(std::string_view text);
std::string rtrim(std::string_view text);

// LEFT/RIGHT: the first / last `count` bytes (all of them when the text is
// shorter, "" for a count below 1).
std::string left(std::string_view text, int count);
std::string right(std::string_view text, int count);

// SUBSTR: from 1-based `start` to the end, or at most `count` bytes. A start of
// 0 counts as 1; a negative start counts from the end (-1 is the last byte,
// and one before the first byte counts as 1); a start past the end or a count
// below 1 gives "".
std::string substr(std::string_view text, int start);
std::string substr(std::string_view text, int start, int count);

// AT: 1-based position of the first occurrence of `needle`; 0 when it does not
// occur or is empty.
size_t at(std::string_view needle, std::string_view haystack);

// `needle $ haystack`: true when `needle` occurs in `haystack`. The empty text
// occurs in none (as AT): "" $ "DN" is false.
bool contained_in(std::string_view needle, std::string_view haystack);

// STRTRAN: every occurrence of `search`, left to right without overlap,
// replaced; an empty `search` leaves the text unchanged.
std::string strtran(std::string_view text, std::string_view search, std::string_view replacement = "");

// UPPER: a-z and the Serbian letters š đ č ć ž (Windows-1250) to capitals;
// every other byte unchanged.
std::string upper(std::string_view text);

// TOKEN by position: field `n` (1-based) of the text split at every byte of
// `delimiters`. Empty fields count: token("a,,b", ",", 2) is "" and
// token("a,,b", ",", 3) is "b". A field that is not there is "".
std::string token(std::string_view text, std::string_view delimiters, int n);

// The general value-to-text conversion: a text as it is, a number by
// num_text(n) ("360", "12.50"), a date by dtoc, a logical ".T." / ".F.", NIL
// "NIL", an array "{...}", an object its class name.
std::string to_text(const Value& value);

}  // namespace rt
