/*
 * Checks both equality levels against tables of cases, first texts alone and then values of each
 * type, and names the failing pair in each message.
 */
#include "runtime/xbase_compare.h"

#include <gtest/gtest.h>

#include <vector>

namespace rt {
namespace {

TEST(TextEquality, PlainUsesThePrefixRuleExactWantsTheSameBytes) {
  struct Case {
    const char* left;
    const char* right;
    bool plain;
    bool exact;
  };
  // Trailing blanks matter only on the right: "ABC " = "ABC" holds because the left begins with
  // the right, while "ABC" = "ABC " fails because the right is longer. Exact comparison rejects
  // both, and case always counts.
  const std::vector<Case> cases = {
      {"ABC", "ABC", true, true},      {"ABC", "AB", true, false},   {"AB", "ABC", false, false},
      {"ABC", "", true, false},        {"", "", true, true},         {"", "A", false, false},
      {"ABC", "ABC ", false, false},   {"ABC ", "ABC", true, false}, {"12.50", "12.5", true, false},
      {"12.5", "12.50", false, false}, {"abc", "ABC", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_equal(c.left, c.right), c.plain) << '"' << c.left << "\" = \"" << c.right << '"';
    EXPECT_EQ(text_equal_exact(c.left, c.right), c.exact) << '"' << c.left << "\" == \"" << c.right << '"';
  }
}

TEST(ValueEquality, ByType) {
  Value arr = Value::array({1});
  // A copy of arr. The "same array" case expects it to be equal under both rules because arrays
  // compare by array_ref() identity, whereas a fresh array holding the same element does not
  // compare equal.
  Value same_arr = arr;
  struct Case {
    const char* name;
    Value left;
    Value right;
    bool plain;
    bool exact;
  };
  const std::vector<Case> cases = {
      {"texts by prefix", Value("ABC"), Value("AB"), true, false},
      {"texts exactly", Value("AB"), Value("AB"), true, true},
      {"numbers", Value(1.5), Value(1.5), true, true},
      {"different numbers", Value(1.5), Value(1.25), false, false},
      {"dates", Value(Date::from_ymd(2024, 1, 1)), Value(Date::from_ymd(2024, 1, 1)), true, true},
      {"empty dates", Value(Date{}), Value(Date{}), true, true},
      {"logicals", Value(true), Value(false), false, false},
      {"NIL and NIL", Value(), Value(), true, true},
      {"NIL and text", Value(), Value(""), false, false},
      {"number and text", Value(1), Value("1"), false, false},
      {"same array", arr, same_arr, true, true},
      {"equal but other array", arr, Value::array({1}), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equal(c.left, c.right), c.plain) << c.name;
    EXPECT_EQ(equal_exact(c.left, c.right), c.exact) << c.name;
  }
}

}  // namespace
}  // namespace rt
