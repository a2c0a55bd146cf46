#include "platform/ui/entry_text.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace ui {
namespace {

struct ParseCase {
  const char* name;
  rt::Value current;
  const char* picture;
  int length;
  std::string typed;
  bool ok;
  rt::Value want;
};

TEST(EntryText, ParsesByTypeAndPicture) {
  const ParseCase cases[] = {
      {"digit field", rt::Value(1), "9", 0, "4", true, rt::Value(4)},
      {"digit field too wide", rt::Value(1), "9", 0, "12", false, {}},
      {"baud fits five", rt::Value(57600), "99999", 0, "19200", true, rt::Value(19200)},
      {"amount rounds to picture", rt::Value(0.0), "99999.99", 0, "12.345", true, rt::Value(12.35)},
      {"amount with comma", rt::Value(0.0), "99999.99", 0, "0,66", true, rt::Value(0.66)},
      {"amount blank is zero", rt::Value(5.0), "99999.99", 0, "  ", true, rt::Value(0.0)},
      {"not a number", rt::Value(0.0), "999", 0, "1x", false, {}},
      {"one letter", rt::Value("P"), "A", 0, "C", true, rt::Value("C")},
      {"letter field refuses digit", rt::Value("P"), "A", 0, "7", false, {}},
      {"letter field one wide", rt::Value("P"), "A", 0, "CD", false, {}},
      {"two any", rt::Value("DA"), "XX", 0, "N", true, rt::Value("N ")},
      {"time with colons typed", rt::Value("12:00:00"), "99:99:99", 0, "13:45:10", true, rt::Value("13:45:10")},
      {"time without colons", rt::Value("12:00:00"), "99:99:99", 0, "134510", true, rt::Value("13:45:10")},
      {"time letter refused", rt::Value("12:00:00"), "99:99:99", 0, "1a:00:00", false, {}},
      {"text keeps its length", rt::Value("11"), "", 0, "7", true, rt::Value("7 ")},
      {"text longer than field", rt::Value("11"), "", 0, "123", false, {}},
      {"length given", rt::Value(""), "", 5, "ab", true, rt::Value("ab   ")},
      {"upper function", rt::Value("   "), "@! ", 0, "a\x9a" "c", true, rt::Value("A\x8a" "C")},
      {"K function no mask", rt::Value("abc"), "@K", 0, "xy", true, rt::Value("xy ")},
      {"date dotted", rt::Value(rt::Date()), "", 0, "31.01.2024", true, rt::Value(rt::Date::from_ymd(2024, 1, 31))},
      {"date short year", rt::Value(rt::Date()), "", 0, "1.2.24", true, rt::Value(rt::Date::from_ymd(2024, 2, 1))},
      {"date no such day", rt::Value(rt::Date()), "", 0, "30.02.2024", false, {}},
      {"date blank is empty", rt::Value(rt::Date::from_ymd(2024, 1, 1)), "", 0, "  .  .    ", true, rt::Value(rt::Date())},
      {"logical yes", rt::Value(false), "", 0, "Y", true, rt::Value(true)},
      {"logical no", rt::Value(true), "", 0, "N", true, rt::Value(false)},
  };
  for (const ParseCase& c : cases) {
    rt::Value out;
    std::string why;
    bool ok = entry_parse(c.typed, c.current, c.picture, c.length, out, why);
    EXPECT_EQ(ok, c.ok) << c.name << " " << why;
    if (ok && c.ok) {
      EXPECT_TRUE(out == c.want) << c.name << " got " << (out.is_text() ? out.as_text() : "");
    }
  }
}

TEST(EntryText, DisplaysByPicture) {
  EXPECT_EQ(entry_display(rt::Value(0.66), "99999.99", 0), "    0.66");
  EXPECT_EQ(entry_display(rt::Value(57600), "99999", 0), "57600");
  EXPECT_EQ(entry_display(rt::Value(123456), "99999", 0), "*****");
  EXPECT_EQ(entry_display(rt::Value(25), "", 0), "25");
  EXPECT_EQ(entry_display(rt::Value("P"), "A", 0), "P");
  EXPECT_EQ(entry_display(rt::Value("FP550"), "", 10), "FP550     ");
  EXPECT_EQ(entry_display(rt::Value(rt::Date::from_ymd(2024, 3, 5)), "", 0), "05.03.2024");
  EXPECT_EQ(entry_display(rt::Value(rt::Date()), "", 0), "  .  .    ");
}

}  // namespace
}  // namespace ui
