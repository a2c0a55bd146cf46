#include "settings/vat/tax_letters.h"

namespace settings::vat {
namespace {

constexpr unsigned char kLetters[kGroupCount] = {192, 195, 196, 128, 197, 198, 200, 163, 202};
// The same letters in Latin (Windows-1250): A G D Đ E Ž I J K.
constexpr unsigned char kLatinLetters[kGroupCount] = {'A', 'G', 'D', 0xD0, 'E', 0x8E, 'I', 'J', 'K'};

}  // namespace

char letter_of_group(double group) {
  for (int g = 0; g < kGroupCount; ++g)
    if (group == g) return static_cast<char>(kLetters[g]);
  return static_cast<char>(kLetters[kFallbackGroup]);
}

std::string latin_letter_of_group(int group) {
  return group >= 0 && group < kGroupCount ? std::string(1, static_cast<char>(kLatinLetters[group])) : std::string();
}

int group_of_letter(char letter) {
  for (int g = 0; g < kGroupCount; ++g)
    if (static_cast<unsigned char>(letter) == kLetters[g]) return g;
  return kFallbackGroup;
}

}  // namespace settings::vat
