// The fiscal device's tax letters. The register's nine VAT groups 0..8 are
// the Windows-1251 letters А Г Д Ђ Е Ж И Ј К (bytes 192 195 196 128 197 198
// 200 163 202): neither the bytes nor the Latin names are in ascending order,
// so every conversion goes through this one table. Group 3 (Ђ, the general
// rate) is the fallback both ways.
#pragma once

#include <string>

namespace settings::vat {

inline constexpr int kGroupCount = 9;
inline constexpr int kFallbackGroup = 3;

// The letter byte of group `group`; the fallback group's letter (128) for
// anything but a whole number 0..8.
char letter_of_group(double group);

// The letter of group 0..8 in Latin as the register's own texts write it
// (Windows-1250: "A", "G", "D", "Đ", ...), for a screen that cannot show
// Cyrillic.
std::string latin_letter_of_group(int group);

// The group of a letter byte; kFallbackGroup for a byte that is none of the
// nine letters.
int group_of_letter(char letter);

}  // namespace settings::vat
