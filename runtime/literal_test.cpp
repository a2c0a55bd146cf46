#include "runtime/literal.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace rt {
namespace {

TEST(Literal, ParsesAndPrintsEachKind) {
  struct Case {
    const char* text;
    const char* printed;
  } cases[] = {
      {"NIL", "NIL"},
      {".t.", ".T."},
      {".F.", ".F."},
      {"12.5", "12.5"},
      {"-3", "-3"},
      {"\"abc\"", "\"abc\""},
      {"\"Šifra\"", "\"Šifra\""},
      {"\"\\x8A\"", "\"Š\""},
      {"\"a\\\"b\"", "\"a\\\"b\""},
      {"{1, \"a\", {.T.}}", "{1, \"a\", {.T.}}"},
      {"{}", "{}"},
      {"0d20240131", "0d20240131"},
      {"0d00000000", "0d00000000"},
  };
  for (const Case& c : cases) {
    Value v;
    Status parsed = parse_literal(c.text, v);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.message();
    EXPECT_EQ(to_literal(v), c.printed) << c.text;
  }
}

TEST(Literal, TextIsKeptAsWindows1250Bytes) {
  Value v;
  ASSERT_TRUE(parse_literal("\"Š\\x01\"", v).ok());
  EXPECT_EQ(v.as_text(), std::string("\x8A\x01"));
  EXPECT_EQ(to_literal(v, true), "\"\\x8A\\x01\"");
}

TEST(Literal, RejectsBadInputWithAReason) {
  for (const char* bad : {"\"open", "{1, 2", "0d2024", "0d20240230", "abc", "12 13", "\"\\q\""}) {
    Value v;
    Status parsed = parse_literal(bad, v);
    EXPECT_FALSE(parsed.ok()) << bad;
    EXPECT_FALSE(parsed.message().empty()) << bad;
  }
}

// A failed comparison shows each value as the host prints it (through the
// tests' shared value printer), not as the bytes of the object. The values
// live outside the test: the checked statement may not name a local.
const Value& an_array_with_a_serbian_text() {
  static const Value v = Value::array({1, Value("Šifra"_w), true});
  return v;
}
const ValueList& a_list_of_values() {
  static const ValueList v = {Value(12.5), Value()};
  return v;
}

TEST(Literal, AFailedComparisonShowsTheValuesAsTheHostPrintsThem) {
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(an_array_with_a_serbian_text(), Value(12.5)),
                          "Which is: {1, \"Šifra\", .T.}");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(an_array_with_a_serbian_text(), Value(12.5)), "Which is: 12.5");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(a_list_of_values(), ValueList{}), "Which is: { 12.5, NIL }");
}

}  // namespace
}  // namespace rt
