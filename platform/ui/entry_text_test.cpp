/*
 * Runs every picture the dialogs use through both paths of entry_text. Each typed string is fed
 * key by key to entry_accepts, as the terminal front end does, and whole to entry_parse, as the
 * scripted one does. A case records the two verdicts separately because they can differ: a time
 * typed without colons parses but fails key by key, while "100" under "99" passes key by key and
 * fails to parse. A second test pins down the displayed forms.
 */
#include "platform/ui/entry_text.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace ui {
namespace {

// Every picture the dialogs use, the value typed, and what both front ends
// make of it: `keys` whether each key is taken at its position in the field
// (the terminal, key by key; a time typed without its colons is whole-text
// input only), `ok` and `want` what the whole text gives (both).
struct ParseCase {
  const char* name;
  rt::Value current;
  const char* picture;
  int length;
  std::string typed;
  // Whether every key of typed is taken at its own index; a blank entry is taken, because
  // entry_accepts always takes a blank.
  bool keys;
  bool ok;
  // Compared only when parsing succeeds; refused cases leave it empty.
  rt::Value want;
};

TEST(EntryText, EachPictureTakesWhatItShould) {
  const ParseCase cases[] = {
      {"9: a digit", rt::Value(1), "9", 0, "4", true, true, rt::Value(4)},
      {"9: one position", rt::Value(1), "9", 0, "12", true, false, {}},
      {"99: two digits", rt::Value(20), "99", 0, "18", true, true, rt::Value(18)},
      {"99: leading zero", rt::Value(20), "99", 0, "08", true, true, rt::Value(8)},
      {"99: blank is zero", rt::Value(20), "99", 0, "  ", true, true, rt::Value(0)},
      {"99: no sign", rt::Value(20), "99", 0, "-5", false, false, {}},
      {"99: no decimals", rt::Value(20), "99", 0, "9.5", false, false, {}},
      {"99: no decimal comma", rt::Value(20), "99", 0, "9,5", false, false, {}},
      {"99: three digits", rt::Value(20), "99", 0, "100", true, false, {}},
      {"99: a letter", rt::Value(20), "99", 0, "1O", false, false, {}},
      {"999: time-out", rt::Value(25), "999", 0, "200", true, true, rt::Value(200)},
      {"999: not a number", rt::Value(25), "999", 0, "1x", false, false, {}},
      {"99999: baud", rt::Value(57600), "99999", 0, "19200", true, true, rt::Value(19200)},
      {"99999: six digits", rt::Value(57600), "99999", 0, "115200", true, false, {}},
      {"99999.99: amount", rt::Value(0.0), "99999.99", 0, "12.35", true, true, rt::Value(12.35)},
      {"99999.99: comma", rt::Value(0.0), "99999.99", 0, "0,66", true, true, rt::Value(0.66)},
      {"99999.99: three decimals", rt::Value(0.0), "99999.99", 0, "12.345", true, false, {}},
      {"99999.99: two points", rt::Value(0.0), "99999.99", 0, "1.2.3", true, false, {}},
      {"99999.99: no sign", rt::Value(0.0), "99999.99", 0, "-1", false, false, {}},
      {"99999.99: blank is zero", rt::Value(5.0), "99999.99", 0, "  ", true, true, rt::Value(0.0)},
      {"no picture: any number", rt::Value(0.0), "", 0, "-12.345", true, true, rt::Value(-12.345)},
      {"A: one letter", rt::Value("P"), "A", 0, "C", true, true, rt::Value("C")},
      {"A: Serbian letter", rt::Value("P"), "A", 0, "\x8a", true, true, rt::Value("\x8a")},
      {"A: no digit", rt::Value("P"), "A", 0, "7", false, false, {}},
      {"A: one wide", rt::Value("P"), "A", 0, "CD", false, false, {}},
      {"X: any", rt::Value("N"), "X", 0, "7", true, true, rt::Value("7")},
      {"XX: two any", rt::Value("DA"), "XX", 0, "N", true, true, rt::Value("N ")},
      {"99:99:99: colons typed", rt::Value("12:00:00"), "99:99:99", 0, "13:45:10", true, true, rt::Value("13:45:10")},
      {"99:99:99: without colons", rt::Value("12:00:00"), "99:99:99", 0, "134510", false, true, rt::Value("13:45:10")},
      {"99:99:99: a letter", rt::Value("12:00:00"), "99:99:99", 0, "1a:00:00", false, false, {}},
      {"99:99:99: a sign", rt::Value("12:00:00"), "99:99:99", 0, "-1:00:00", false, false, {}},
      {"@K: no mask", rt::Value("abc"), "@K", 0, "xy", true, true, rt::Value("xy ")},
      {"@!: upper case", rt::Value("   "), "@! ", 0,
       "a\x9a"
       "c",
       true, true,
       rt::Value("A\x8a"
                 "C")},
      {"no picture: keeps its length", rt::Value("11"), "", 0, "7", true, true, rt::Value("7 ")},
      {"no picture: longer than field", rt::Value("11"), "", 0, "123", true, false, {}},
      {"no picture: length given", rt::Value(""), "", 5, "ab", true, true, rt::Value("ab   ")},
      {"date dotted", rt::Value(rt::Date()), "", 0, "31.01.2024", true, true,
       rt::Value(rt::Date::from_ymd(2024, 1, 31))},
      // Key by key a date is typed around its dots; a script may give any.
      {"date short year", rt::Value(rt::Date()), "", 0, "1.2.24", false, true,
       rt::Value(rt::Date::from_ymd(2024, 2, 1))},
      {"date no such day", rt::Value(rt::Date()), "", 0, "30.02.2024", true, false, {}},
      {"date: a letter", rt::Value(rt::Date()), "", 0, "3a.02.2024", false, false, {}},
      {"date blank is empty", rt::Value(rt::Date::from_ymd(2024, 1, 1)), "", 0, "  .  .    ", true, true,
       rt::Value(rt::Date())},
      {"logical yes", rt::Value(false), "", 0, "Y", true, true, rt::Value(true)},
      {"logical no", rt::Value(true), "", 0, "N", true, true, rt::Value(false)},
  };
  for (const ParseCase& c : cases) {
    bool keys = true;
    // keys stays true only if every character is accepted at its own index, and positions past the
    // typed text are never checked. "134510" under "99:99:99" fails at index 2, where the mask
    // holds ":".
    for (size_t k = 0; k < c.typed.size(); ++k) keys = keys && entry_accepts(c.current, c.picture, k, c.typed[k]);
    EXPECT_EQ(keys, c.keys) << c.name;
    rt::Value out;
    Refusal why;
    bool ok = entry_parse(c.typed, c.current, c.picture, c.length, out, why);
    // The refusal note is printed with a failure, so a wrong verdict shows which check fired.
    EXPECT_EQ(ok, c.ok) << c.name << " " << why.note;
    // The value is compared only when both sides expect success, since a wrong acceptance already
    // fails the line above. On a mismatch only text values are printed.
    if (ok && c.ok) {
      EXPECT_TRUE(out == c.want) << c.name << " got " << (out.is_text() ? out.as_text() : "");
    }
  }
}

TEST(EntryText, DisplaysByPicture) {
  EXPECT_EQ(entry_display(rt::Value(0.66), "99999.99", 0), "    0.66");
  EXPECT_EQ(entry_display(rt::Value(57600), "99999", 0), "57600");
  // Six digits overflow the five-digit picture and show as five asterisks, not a cut number.
  EXPECT_EQ(entry_display(rt::Value(123456), "99999", 0), "*****");
  // Without a picture the number has no width and prints with no padding.
  EXPECT_EQ(entry_display(rt::Value(25), "", 0), "25");
  EXPECT_EQ(entry_display(rt::Value("P"), "A", 0), "P");
  // A length of 10 pads the text to ten columns.
  EXPECT_EQ(entry_display(rt::Value("FP550"), "", 10), "FP550     ");
  EXPECT_EQ(entry_display(rt::Value(rt::Date::from_ymd(2024, 3, 5)), "", 0), "05.03.2024");
  // An empty date keeps the dd.mm.yyyy shape, with blanks in place of digits.
  EXPECT_EQ(entry_display(rt::Value(rt::Date()), "", 0), "  .  .    ");
}

}  // namespace
}  // namespace ui
