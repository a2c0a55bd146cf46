// Latin keyboard text to Windows-1251 Cyrillic and back, through one table
// of 62 pairs (the Serbian Latin keyboard's letters and the punctuation keys
// that carry Š, Đ, Ž, Č, Ć). Bytes that are not in the table pass unchanged.
// Both directions walk the pairs in order, so the first pair wins a tie:
// И (200) and и (232) appear twice and come back as I and i, never Y and y.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace driver::link {

unsigned char latin_to_1251(unsigned char c);
unsigned char cyrillic_1251_to_latin(unsigned char c);
std::string latin_text_to_1251(std::string_view text);
std::string cyrillic_1251_text_to_latin(std::string_view text);

// CO1251(text), OC1251(text): the text converted byte by byte (a non-text
// argument gives the empty text).
rt::Value CO1251(const rt::Args& args);
rt::Value OC1251(const rt::Args& args);
// ASC_TO_1251(char), S1251_TO_ASC(char): the first byte converted, as a
// one-byte text; an empty or non-text argument gives the empty text.
rt::Value ASC_TO_1251(const rt::Args& args);
rt::Value S1251_TO_ASC(const rt::Args& args);

}  // namespace driver::link
