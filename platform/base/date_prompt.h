// EC_UPIS_DATUMA1: asks for one date.
#pragma once

#include <string_view>

#include "runtime/date.h"

namespace base {

// A modal form titled `title` with the label `label` and one date field that
// starts at `proposed`. "Potvrdi" (Enter) gives the date in the field;
// "Odustani" (Esc) or the close box give the empty date. The callers' second
// argument carries nothing here.
rt::Date EC_UPIS_DATUMA1(rt::Date proposed, std::string_view title, std::string_view label);

}  // namespace base
