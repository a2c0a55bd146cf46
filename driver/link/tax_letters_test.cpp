#include "driver/link/tax_letters.h"

#include <gtest/gtest.h>

namespace {

using namespace driver::link;

std::string letter(const rt::Value& group) { return SLOVO_ZA_PORESKU_GRUPU({group}).as_text(); }
std::string group(const std::string& letter) { return SLOVO_IZ_PORESKE_GRUPE({rt::Value(letter)}).as_text(); }

TEST(TaxLetters, NineGroupsBothWays) {
  const std::string letters = "\xC0\xC3\xC4\x80\xC5\xC6\xC8\xA3\xCA";
  for (int g = 0; g < 9; ++g) {
    std::string l = letter(rt::Value(std::to_string(g)));
    EXPECT_EQ(l, letters.substr(static_cast<size_t>(g), 1)) << g;
    EXPECT_EQ(group(l), std::to_string(g)) << g;
  }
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
  for (const Case& c : cases) EXPECT_EQ(letter(c.in), c.out) << c.name;
}

TEST(TaxLetters, LettersAndFallbacks) {
  EXPECT_EQ(group("\xA3"), "7");
  EXPECT_EQ(group("\xC8"), "6");
  EXPECT_EQ(group("A"), "3");
  EXPECT_EQ(group(""), "3");
  EXPECT_EQ(group("\xCA anything"), "8");
  EXPECT_EQ(SLOVO_IZ_PORESKE_GRUPE({}).as_text(), "3");
}

}  // namespace
