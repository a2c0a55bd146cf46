/*
 * Decides xBase equality of texts and of runtime values. equal_values() first requires matching
 * types and then compares each type its own way: texts by the prefix rule for equal() or byte for
 * byte for equal_exact(), and arrays and objects by identity rather than content.
 */
#include "runtime/xbase_compare.h"

namespace rt {

// substr clamps to the size of left, so a shorter left cannot match: "AB" against "ABC" compares
// "AB" with "ABC" and fails.
bool text_equal(std::string_view left, std::string_view right) { return left.substr(0, right.size()) == right; }

bool text_equal_exact(std::string_view left, std::string_view right) { return left == right; }

namespace {

bool equal_values(const Value& left, const Value& right, bool exact) {
  if (left.type() != right.type()) return false;
  switch (left.type()) {
    case Type::Nil:
      return true;
    case Type::Logical:
      return left.as_logical() == right.as_logical();
    case Type::Number:
      return left.as_number() == right.as_number();
    case Type::Text:
      return exact ? text_equal_exact(left.as_text(), right.as_text()) : text_equal(left.as_text(), right.as_text());
    case Type::Date:
      return left.as_date() == right.as_date();
    case Type::Array:
      return left.array_ref() == right.array_ref();
    case Type::Object:
      return left.as_object() == right.as_object();
  }
  return false;
}

}  // namespace

bool equal(const Value& left, const Value& right) { return equal_values(left, right, false); }

bool equal_exact(const Value& left, const Value& right) { return equal_values(left, right, true); }

}  // namespace rt
