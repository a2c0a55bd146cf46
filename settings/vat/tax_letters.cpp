/*
 * Scans kTaxGroups to map group numbers to letter bytes or Latin text, and letter bytes back to
 * groups.
 */
#include "settings/vat/tax_letters.h"

namespace settings::vat {

char letter_of_group(double group) {
  for (int g = 0; g < kGroupCount; ++g)
    if (group == g) return static_cast<char>(kTaxGroups[g].letter);
  return static_cast<char>(kTaxGroups[kFallbackGroup].letter);
}

std::string latin_letter_of_group(int group) {
  if (group < 0 || group >= kGroupCount) return {};
  return std::string(1, static_cast<char>(rt::cp1250_byte(kTaxGroups[group].latin)));
}

int group_of_letter(char letter) {
  for (int g = 0; g < kGroupCount; ++g)
    if (static_cast<unsigned char>(letter) == kTaxGroups[g].letter) return g;
  return kFallbackGroup;
}

}  // namespace settings::vat
