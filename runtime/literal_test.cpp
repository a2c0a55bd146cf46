#include "runtime/literal.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rt
