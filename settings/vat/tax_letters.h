// The register's VAT groups and the fiscal device's tax letters, the one
// table of them: a row per group, in group order (a row's place is its group
// number, 0..8), holding every fact about the group that any part of the
// system acts on. The device marks each group with a Windows-1251 letter,
// А Г Д Ђ Е Ж И Ј К: neither the bytes nor the Latin names are in ascending
// order, so every conversion, count and per-group list is derived from these
// rows. Group 3 (Ђ, the general rate) is the fallback both ways.
//
// A new group is a new row. Every field must be written (a missing one does
// not compile), a list of one value per group written elsewhere is made with
// per_group (a list of another length does not compile), and the tests that
// hold each group to what is done with it have one expectation per row
// (testing/every_tax_group.h): they turn red until the new group's is
// written.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "runtime/cp1250.h"

namespace settings::vat {

struct TaxGroup {
  // The device's letter: one Windows-1251 byte.
  unsigned char letter;
  // The same letter in Latin, as the register's own texts name the group (a
  // report line, a dialog label); a character Windows-1250 holds.
  char32_t latin;
  // What the factory KASA.INI holds for the group: its rate in whole percent
  // (PDVgrupe) and whether it is active, programmed into the device
  // (PDVflag).
  int factory_rate;
  bool factory_active;
};

// Missing fields are an error here even where warnings are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
inline constexpr TaxGroup kTaxGroups[] = {
    {.letter = 192 /* А */, .latin = U'A', .factory_rate = 0, .factory_active = false},
    {.letter = 195 /* Г */, .latin = U'G', .factory_rate = 0, .factory_active = true},
    {.letter = 196 /* Д */, .latin = U'D', .factory_rate = 0, .factory_active = false},
    {.letter = 128 /* Ђ */, .latin = U'Đ', .factory_rate = 20, .factory_active = true},
    {.letter = 197 /* Е */, .latin = U'E', .factory_rate = 10, .factory_active = true},
    {.letter = 198 /* Ж */, .latin = U'Ž', .factory_rate = 0, .factory_active = false},
    {.letter = 200 /* И */, .latin = U'I', .factory_rate = 0, .factory_active = false},
    {.letter = 163 /* Ј */, .latin = U'J', .factory_rate = 0, .factory_active = false},
    {.letter = 202 /* К */, .latin = U'K', .factory_rate = 0, .factory_active = false},
};
#pragma GCC diagnostic pop

inline constexpr int kGroupCount = static_cast<int>(std::size(kTaxGroups));
inline constexpr int kFallbackGroup = 3;

constexpr bool groups_are_sound() {
  for (int g = 0; g < kGroupCount; ++g) {
    const TaxGroup& t = kTaxGroups[g];
    if (rt::cp1250_byte(t.latin) < 0 || t.factory_rate < 0 || t.factory_rate > 99) return false;
    for (int h = 0; h < g; ++h)
      if (kTaxGroups[h].letter == t.letter || kTaxGroups[h].latin == t.latin) return false;
  }
  return true;
}
static_assert(groups_are_sound(),
              "each group has a letter of its own, a Latin name Windows-1250 holds and a rate 0..99");
// The device's and the driver's group numbers are one digit.
static_assert(kGroupCount <= 10, "a group number is one digit: at most ten groups");
static_assert(kFallbackGroup < kGroupCount, "the fallback group is a group");

// One value per group, in group order: a list of another length does not
// compile.
template <typename T, typename... Values>
constexpr std::array<T, kGroupCount> per_group(const Values&... values) {
  static_assert(sizeof...(Values) == kGroupCount, "one value per VAT group");
  return {static_cast<T>(values)...};
}

// The letter byte of group `group`; the fallback group's letter (128) for
// anything but a group's number.
char letter_of_group(double group);

// The letter of a group in Latin as the register's own texts write it
// (Windows-1250: "A", "G", "D", "Đ", ...), for a screen that cannot show
// Cyrillic; empty for a number that is no group's.
std::string latin_letter_of_group(int group);

// The group of a letter byte; kFallbackGroup for a byte that is no group's
// letter.
int group_of_letter(char letter);

}  // namespace settings::vat
