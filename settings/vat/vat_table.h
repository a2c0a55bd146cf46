// The two keys of KASA.INI [PDV] that hold the register's VAT groups, and the
// texts made from them. Pure text work; reading and writing the file is
// vat_store.h.
//
//   PDVgrupe  two characters a group (18): the whole-percent rate of group g
//             in characters 2g+1 and 2g+2 (1-based), "20" = 20 %.
//   PDVflag   a character a group (9): "1" when group g (character g+1) is
//             active, i.e. programmed into the fiscal device.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "settings/store/kasa_ini_keys.h"
#include "settings/vat/tax_letters.h"

namespace settings::vat {

inline constexpr std::string_view kSection = store::kasa_ini_key("PDVgrupe").section;
inline constexpr std::string_view kRatesKey = store::kasa_ini_key("PDVgrupe").key;
inline constexpr std::string_view kFlagsKey = store::kasa_ini_key("PDVflag").key;
static_assert(kSection == store::kasa_ini_key("PDVflag").section, "both VAT keys live in one section");

// The factory texts of both keys, made from the groups' factory values.
inline constexpr std::array<char, 2 * kGroupCount> kFactoryRatesText = [] {
  std::array<char, 2 * kGroupCount> text{};
  for (size_t g = 0; g < kGroupCount; ++g) {
    text[2 * g] = static_cast<char>('0' + kTaxGroups[g].factory_rate / 10);
    text[2 * g + 1] = static_cast<char>('0' + kTaxGroups[g].factory_rate % 10);
  }
  return text;
}();
inline constexpr std::array<char, kGroupCount> kFactoryFlagsText = [] {
  std::array<char, kGroupCount> text{};
  for (size_t g = 0; g < kGroupCount; ++g) text[g] = kTaxGroups[g].factory_active ? '1' : '0';
  return text;
}();
inline constexpr std::string_view kFactoryRates(kFactoryRatesText.data(), kFactoryRatesText.size());
inline constexpr std::string_view kFactoryFlags(kFactoryFlagsText.data(), kFactoryFlagsText.size());

using Rates = std::array<double, kGroupCount>;
using Flags = std::array<bool, kGroupCount>;

// The nine rates of a (trimmed) PDVgrupe text. Each two-character field reads
// as VAL does (leading blanks skipped, reading stops at the first byte that
// cannot continue the number, no digits is 0); a field past the end of a
// shorter text is 0.
Rates rates_from_text(std::string_view text);

// PDVgrupe as the dialog stores it: each rate as two digits with a leading
// zero ("05", "20"). REQUIRES: whole rates 0..99.
std::string rates_to_text(const std::array<int, kGroupCount>& rates);

// The active flags of a PDVflag text: a group is inactive when its character
// is "0" or missing, active for any other character ("1", "2", "X").
Flags flags_from_text(std::string_view text);

// PDVflag as the dialog stores it: "1" for active, "0" for inactive.
std::string flags_to_text(const Flags& flags);

// True when the text is exactly nine characters, each "0" or "1".
bool flags_well_formed(std::string_view flags);
// True when each of the nine rate fields is two decimal digits.
bool rate_fields_well_formed(std::string_view rates);

// The data of the device's VAT programming command: "02", the flags as given,
// then the nine rates as plain numbers without leading zeros or blanks
// ("02,010110000,0,0,0,20,10,0,0,0,0").
std::string device_vat_data(std::string_view flags, const Rates& rates);

}  // namespace settings::vat
