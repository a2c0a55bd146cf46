/*
 * Converts the two [PDV] keys between text and the nine-group arrays: rates as two-digit fields
 * and flags as one character per group. It also checks both formats strictly and builds the
 * device's VAT programming string from them.
 */
#include "settings/vat/vat_table.h"

#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace settings::vat {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Rates rates_from_text(std::string_view text) {
  Rates rates{};
  // rt::substr counts from 1, so group g reads characters 2g+1 and 2g+2; group 3, for example,
  // reads characters 7 and 8.
  for (int g = 0; g < kGroupCount; ++g) rates[g] = rt::val(rt::substr(text, 2 * g + 1, 2));
  return rates;
}

std::string rates_to_text(const std::array<int, kGroupCount>& rates) {
  std::string text;
  // Each rate becomes two zero-padded digits, so 7 gives "07". Callers clamp to 0..99 first so
  // that every field stays two characters long.
  for (int rate : rates) text += rt::strzero(rate, 2);
  return text;
}

Flags flags_from_text(std::string_view text) {
  Flags flags{};
  for (int g = 0; g < kGroupCount; ++g) {
    const size_t at = static_cast<size_t>(g);
    // Any character other than '0' counts as on, and a character past the end counts as off; "2X0"
    // therefore gives on, on, off, and then six offs.
    flags[g] = at < text.size() && text[at] != '0';
  }
  return flags;
}

std::string flags_to_text(const Flags& flags) {
  std::string text;
  for (bool on : flags) text += on ? '1' : '0';
  return text;
}

bool flags_well_formed(std::string_view flags) {
  // This is stricter than flags_from_text: it needs exactly nine characters, each '0' or '1'.
  if (flags.size() != static_cast<size_t>(kGroupCount)) return false;
  for (char c : flags)
    if (c != '0' && c != '1') return false;
  return true;
}

bool rate_fields_well_formed(std::string_view rates) {
  // Only the first eighteen characters are checked, so longer text can still pass.
  if (rates.size() < static_cast<size_t>(2 * kGroupCount)) return false;
  for (int i = 0; i < 2 * kGroupCount; ++i)
    if (!is_digit(rates[static_cast<size_t>(i)])) return false;
  return true;
}

std::string device_vat_data(std::string_view flags, const Rates& rates) {
  // The output is "02,", then the flags text exactly as given, then each rate as num_text writes
  // it, each preceded by a comma.
  std::string data = "02,";
  data += flags;
  for (double rate : rates) data += "," + rt::num_text(rate);
  return data;
}

}  // namespace settings::vat
