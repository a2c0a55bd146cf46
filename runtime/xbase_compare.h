// Equality as the xBase runtime sees it.
//
// Plain equality (`=`) of texts follows the prefix rule in force in this
// system (exact comparison is never switched on): the left text equals the
// right one when it begins with it, so the right-hand text's length decides
// and any text equals the empty text ("ABC" = "AB" and "ABC" = "" are true,
// "AB" = "ABC" is false). Exact equality (`==`) wants the same bytes and the
// same length, trailing blanks included.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace rt {

// left = right, texts.
bool text_equal(std::string_view left, std::string_view right);
// left == right, texts.
bool text_equal_exact(std::string_view left, std::string_view right);

// left = right for any values: texts by the prefix rule; numbers, dates and
// logicals by value; NIL equals only NIL; arrays and objects only themselves.
// Values of different types are not equal.
bool equal(const Value& left, const Value& right);
// left == right: as equal(), but texts compare exactly.
bool equal_exact(const Value& left, const Value& right);

}  // namespace rt
