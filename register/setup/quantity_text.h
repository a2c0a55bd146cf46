// A quantity as a 5-character text whose decimals follow its unit.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace mostran::setup {

// The text for `unit` and `quantity`: the unit (upper case, trimmed) gives as
// many decimals as it has characters, up to 3; "KOM", "PAK" and "BOX" none.
// The quantity is rounded half away from zero and right-aligned in 5
// characters; five asterisks when it does not fit.
std::string quantity_text(std::string_view unit, double quantity);

// XKOLICINA_DECIMALI(unit, quantity): quantity_text; also assigns the
// decimals to NN and the text to cKOLI (undeclared names).
rt::Value XKOLICINA_DECIMALI(const rt::Args& args);

}  // namespace mostran::setup
