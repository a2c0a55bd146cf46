// The engine's causes (runtime/cause.h) as a box tells them: one Serbian
// text per cause id, the one place a box's wording of them is chosen.
//
// `serbian` says what the cause's English form says, with the same
// {placeholders} in any order. A placeholder's text is kept as it is (a
// file, a field, a number, a quoted value: names stay names), except three:
//   {cause}  a cause in turn, told in Serbian itself;
//   {term}   a term of a key expression, told so;
//   {amount} a number as the engine writes it ("1.5e+10"), told as amounts
//            print: two decimals, thousands with commas, never an exponent
//            ("15,000,000,000.00").
//
// A cause the engine gets has its id in runtime/cause.h and its row here;
// the test of this list fails on an id with no row, and on a row whose
// Serbian is not whole.
#pragma once

#include <string>
#include <vector>

#include "runtime/cause.h"

namespace ui {

struct CauseText {
  rt::CauseId id;
  std::string serbian;
  // Not a literal type, so no compiler tries the list at compile time (see
  // box_causes.cpp).
  ~CauseText() {}
};

// Every row.
const std::vector<CauseText>& engine_causes();

// The Serbian text of `id`, or null when it has no row.
const std::string* serbian_form(rt::CauseId id);

}  // namespace ui
