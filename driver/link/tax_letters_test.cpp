/*
 * Checks both tax-letter conversions. Every group goes through its letter and back, given as a
 * digit text, a zero-padded text or a number. Texts outside 0..8, fractions and negatives land on
 * the fallback letter, while empty texts and texts with no leading number read as group 0.
 */
#include "driver/link/tax_letters.h"

#include <gtest/gtest.h>

#include "testing/every_tax_group.h"

namespace {

using namespace driver::link;

// These wrap one-argument calls, so each case reads as a plain string comparison.
std::string letter(const rt::Value& group) { return SLOVO_ZA_PORESKU_GRUPU({group}).as_text(); }
std::string group(const std::string& letter) { return SLOVO_IZ_PORESKE_GRUPE({rt::Value(letter)}).as_text(); }

// Every group's letter, and back to its one-digit code, for the group as a
// text and as a number.
TEST(TaxLetters, EveryGroupBothWays) {
  struct Expectation {
    int group;
    const char* letter;  // Windows-1251
  };
  const Expectation expectations[] = {
      {0, "\xC0"}, {1, "\xC3"}, {2, "\xC4"}, {3, "\x80"}, {4, "\xC5"},
      {5, "\xC6"}, {6, "\xC8"}, {7, "\xA3"}, {8, "\xCA"},
  };
  testkit::for_every_tax_group(expectations, [](const settings::vat::TaxGroup&, const Expectation& e) {
    const std::string code = std::to_string(e.group);
    EXPECT_EQ(letter(rt::Value(code)), e.letter);
    // A leading zero, as in "03", must read as the same group, the way VAL reads it.
    EXPECT_EQ(letter(rt::Value("0" + code)), e.letter);
    EXPECT_EQ(letter(rt::Value(static_cast<double>(e.group))), e.letter);
    // The letter maps back to the bare digit with no padding, whichever form produced it.
    EXPECT_EQ(group(e.letter), code);
  });
}

TEST(TaxLetters, GroupTextsAndFallbacks) {
  struct Case {
    const char* name;
    rt::Value in;
    std::string out;
  } cases[] = {
      {"0", rt::Value("0"), "\xC0"},
      {"08", rt::Value("08"), "\xCA"},
      {"3", rt::Value("3"), "\x80"},
      {"leading blanks", rt::Value("  7"), "\xA3"},
      {"9 falls back", rt::Value("9"), "\x80"},
      {"fraction falls back", rt::Value("2.5"), "\x80"},
      {"negative falls back", rt::Value("-1"), "\x80"},
      {"empty reads as 0", rt::Value(""), "\xC0"},
      {"no number reads as 0", rt::Value("X5"), "\xC0"},
      {"a number is taken as is", rt::Value(6.0), "\xC8"},
  };
  // Each failure is tagged with the case name, so the failing input shows in the output.
  for (const Case& c : cases) EXPECT_EQ(letter(c.in), c.out) << c.name;
}

TEST(TaxLetters, LettersAndFallbacks) {
  EXPECT_EQ(group("\xA3"), "7");
  EXPECT_EQ(group("\xC8"), "6");
  EXPECT_EQ(group("A"), "3");
  EXPECT_EQ(group(""), "3");
  // Only the first byte counts, and the rest of the text is ignored.
  EXPECT_EQ(group("\xCA anything"), "8");
  // A call with no argument at all behaves like an empty text and gives the fallback "3".
  EXPECT_EQ(SLOVO_IZ_PORESKE_GRUPE({}).as_text(), "3");
}

}  // namespace
