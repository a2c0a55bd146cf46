/*
 * Connects the host's calls to the settings unit's tax-letter table. A group given as text or as a
 * number becomes its one-byte letter, and the first byte of a text becomes a one-digit group code.
 */
#include "driver/link/tax_letters.h"

#include <string>

#include "runtime/xbase_number.h"
#include "settings/vat/tax_letters.h"

namespace driver::link {

rt::Value SLOVO_ZA_PORESKU_GRUPU(const rt::Args& args) {
  // Any argument that is neither text nor number stays group 0.
  double group = 0;
  if (args[0].is_text())
    group = rt::val(args[0].as_text());
  else if (args[0].is_number())
    group = args[0].as_number();
  return rt::Value(std::string(1, settings::vat::letter_of_group(group)));
}

rt::Value SLOVO_IZ_PORESKE_GRUPE(const rt::Args& args) {
  const std::string text = args[0].text_or("");
  int group = text.empty() ? settings::vat::kFallbackGroup : settings::vat::group_of_letter(text[0]);
  return rt::Value(std::string(1, static_cast<char>('0' + group)));
}

}  // namespace driver::link
