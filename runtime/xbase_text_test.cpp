/*
 * Unit tests of the byte-string text functions: padding, trimming, substrings, AT, the $ operator,
 * STRTRAN, UPPER, TOKEN and to_text. Most tests hand expect_all a list of named pairs of produced
 * and expected strings. The to_text test sets the date format first, because the output of dtoc
 * depends on it.
 */
#include "runtime/xbase_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/cp1250.h"
#include "runtime/text_cases_fixture.h"
#include "runtime/xbase_date.h"
#include "testing/process_state.h"

namespace rt {
namespace {

using testing::expect_all;

// The widths are in bytes: the 8-byte "KOLIČINA" gets 2 fill bytes to reach 10.
TEST(Pad, PadsOrCutsToByteWidths) {
  expect_all({
      {"padr", padr("ab", 5), "ab   "},
      {"padl", padl("ab", 5), "   ab"},
      {"padc odd byte on the right", padc("ab", 5), " ab  "},
      {"padc even", padc("ab", 6), "  ab  "},
      {"fill byte", padl("7", 3, '0'), "007"},
      {"padr cuts the end", padr("abcdef", 3), "abc"},
      {"padl keeps the start too", padl("abcdef", 3), "abc"},
      {"padc keeps the start too", padc("abcdef", 3), "abc"},
      {"zero width", padr("abc", 0), ""},
      {"negative width", padl("abc", -2), ""},
      {"Serbian letters are one byte", padr("KOLIČINA"_w, 10), "KOLIČINA  "_w},
  });
}

// Only 0x20 counts as a blank, so CR, LF and tab survive the trim.
TEST(Trim, BlanksOnly) {
  expect_all({
      {"alltrim", alltrim("  a b  "), "a b"},
      {"ltrim", ltrim("  a b  "), "a b  "},
      {"rtrim", rtrim("  a b  "), "  a b"},
      {"all blanks", alltrim("    "), ""},
      {"rtrim of all blanks", rtrim("    "), ""},
      {"ltrim of all blanks", ltrim("    "), ""},
      {"empty", rtrim(""), ""},
      {"CR LF kept", alltrim(" a\r\n "), "a\r\n"},
      {"tab kept", ltrim("\t a"), "\t a"},
  });
}

// Start 10 with count 8 on "05-03-24 10:11:12" takes bytes 10 to 17, the time.
TEST(Substrings, LeftRightSubstr) {
  expect_all({
      {"left", left("abcdef", 2), "ab"},
      {"left beyond", left("ab", 5), "ab"},
      {"left zero", left("ab", 0), ""},
      {"right", right("abcdef", 2), "ef"},
      {"right beyond", right("ab", 5), "ab"},
      {"right negative", right("ab", -1), ""},
      {"substr to end", substr("abcdef", 3), "cdef"},
      {"substr count", substr("abcdef", 2, 3), "bcd"},
      {"substr count past end", substr("abcdef", 5, 10), "ef"},
      {"start 0 counts as 1", substr("abcdef", 0, 2), "ab"},
      {"negative start from the end", substr("abcdef", -2), "ef"},
      {"negative start with count", substr("abcdef", -3, 2), "de"},
      {"negative start before the text", substr("abc", -5, 2), "ab"},
      {"start past the end", substr("abc", 4), ""},
      {"count zero", substr("abc", 1, 0), ""},
      {"device date parts", substr("05-03-24 10:11:12", 10, 8), "10:11:12"},
  });
}

TEST(Search, AtContainedStrtran) {
  // The result is 1-based: "cd" starts at 0-based offset 2, so AT gives 3.
  EXPECT_EQ(at("cd", "abcdcd"), 3u);
  EXPECT_EQ(at("x", "abc"), 0u);
  EXPECT_EQ(at("", "abc"), 0u) << "an empty text occurs in none";
  EXPECT_EQ(at("abcd", "abc"), 0u);
  EXPECT_EQ(at("/", "MLEKO/LIT"), 6u);

  struct In {
    const char* needle;
    const char* haystack;
    bool expected;
  };
  // $ compares bytes exactly, so "p" is not in "PCD". A code list such as "R0,P0,K1,U1" is matched
  // as one plain text.
  for (const In& c : std::vector<In>{{"P", "PCD", true},
                                     {"D", "DN", true},
                                     {"X", "PCD", false},
                                     {"p", "PCD", false},
                                     {"", "PCD", false},
                                     {"F", "F", true},
                                     {" ", "F", false},
                                     {"R0", "R0,P0,K1,U1", true},
                                     {"P6", "R0,P0,K1,U1", false},
                                     {"12", "123456789", true}})
    EXPECT_EQ(contained_in(c.needle, c.haystack), c.expected) << '"' << c.needle << "\" $ \"" << c.haystack << '"';

  expect_all({
      {"all occurrences", strtran("a;b;c", ";", "="), "a=b=c"},
      {"comma to point", strtran("12,50", ",", "."), "12.50"},
      {"removal", strtran("P00103P", "P"), "00103"},
      {"longer replacement", strtran("aa", "a", "bab"), "babbab"},
      {"no overlap", strtran("aaa", "aa", "b"), "ba"},
      {"empty search", strtran("abc", "", "x"), "abc"},
  });
}

TEST(Upper, AsciiAndSerbianLetters) {
  EXPECT_EQ(upper("kom Pak 1/2"), "KOM PAK 1/2");
  EXPECT_EQ(upper("šđčćž"_w), "ŠĐČĆŽ"_w);
  EXPECT_EQ(upper("ŠĐČĆŽ"_w), "ŠĐČĆŽ"_w);
  EXPECT_EQ(upper("količina"_w), "KOLIČINA"_w);
  // The string is built with an explicit length of 3, because of the embedded NUL.
  EXPECT_EQ(upper(std::string("\x00\xff\x80", 3)), std::string("\x00\xff\x80", 3)) << "other bytes unchanged";
}

// Each delimiter byte ends a field, so adjacent delimiters make an empty field that still counts.
TEST(Token, ByPositionWithEmptyFields) {
  expect_all({
      {"first", token("12345,0,500", ",", 1), "12345"},
      {"third", token("12345,0,500", ",", 3), "500"},
      {"empty field counts", token("a,,b", ",", 2), ""},
      {"field after an empty one", token("a,,b", ",", 3), "b"},
      {"leading empty field", token(",a", ",", 1), ""},
      {"trailing empty field", token("a,", ",", 2), ""},
      {"past the last field", token("a,b", ",", 3), ""},
      {"empty text", token("", ",", 1), ""},
      {"zero position", token("a,b", ",", 0), ""},
      {"delimiter set", token("5;12=30", ";=", 3), "30"},
      {"no delimiter in text", token("abc", ",", 1), "abc"},
  });
}

TEST(ToText, GeneralConversion) {
  testkit::ProcessStateGuard state;
  // The format set here is process-wide, and the guard above spans this change. The empty date
  // keeps the format's separators and puts blanks in its digit places.
  set_date_format("dd.mm.yyyy");
  expect_all({
      {"text", to_text(Value("abc")), "abc"},
      {"whole number", to_text(Value(360)), "360"},
      {"amount", to_text(Value(12.5)), "12.50"},
      {"negative amount", to_text(Value(-2.25)), "-2.25"},
      {"date", to_text(Value(Date::from_ymd(2024, 3, 5))), "05.03.2024"},
      {"empty date", to_text(Value(Date{})), "  .  .    "},
      {"true", to_text(Value(true)), ".T."},
      {"false", to_text(Value(false)), ".F."},
      {"nil", to_text(Value()), "NIL"},
      {"array", to_text(Value::array({1, 2})), "{...}"},
  });
}

}  // namespace
}  // namespace rt
