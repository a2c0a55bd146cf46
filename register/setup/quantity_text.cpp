/*
 * Formats a quantity with as many decimals as its unit calls for, and exports that to the runtime
 * with the decimals and text also left in named variables.
 */
#include "register/setup/quantity_text.h"

#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

int decimals_for(std::string_view unit) {
  const std::string u = rt::alltrim(rt::upper(unit));
  if (u == "KOM" || u == "PAK" || u == "BOX") return 0;
  // "kg" gives 2 decimals, so 3.14159 becomes 3.14; an empty unit or one longer than three
  // characters gives 0.
  return u.size() <= 3 ? static_cast<int>(u.size()) : 0;
}

}  // namespace

std::string quantity_text(std::string_view unit, double quantity) {
  const int decimals = decimals_for(unit);
  return rt::str(rt::round_half_away(quantity, decimals), 5, decimals);
}

rt::Value XKOLICINA_DECIMALI(const rt::Args& args) {
  const std::string unit = args[0].text_or("");
  const int decimals = decimals_for(unit);
  const std::string text = quantity_text(unit, args[1].number_or(0));
  rt::vars::assign("NN", decimals);
  rt::vars::assign("cKOLI", text);
  return text;
}

}  // namespace mostran::setup
