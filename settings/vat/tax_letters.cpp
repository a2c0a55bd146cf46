#include "settings/vat/tax_letters.h"

namespace settings::vat {
namespace {

constexpr unsigned char kLetters[kGroupCount] = {192, 195, 196, 128, 197, 198, 200, 163, 202};

}  // namespace

char letter_of_group(double group) {
  for (int g = 0; g < kGroupCount; ++g)
    if (group == g) return static_cast<char>(kLetters[g]);
  return static_cast<char>(kLetters[kFallbackGroup]);
}

int group_of_letter(char letter) {
  for (int g = 0; g < kGroupCount; ++g)
    if (static_cast<unsigned char>(letter) == kLetters[g]) return g;
  return kFallbackGroup;
}

}  // namespace settings::vat
