/*
 * Unit tests of the xBase number functions: rounding half away from zero by decimal value,
 * truncation, VAL parsing, and the STR, STRZERO, text and picture formatters. Most tests walk a
 * table of named cases, and the formatting tests hand expect_all named pairs of produced and
 * expected strings. The cases cover doubles stored just below a decimal half, negative zero,
 * overflow into asterisks and the 15-significant-digit limit.
 */
#include "runtime/xbase_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/text_cases_fixture.h"

namespace rt {
namespace {

// One rounding or truncation case. A negative decimals rounds left of the point, so -2 rounds to
// hundreds. The IntPart table leaves decimals at 0.
struct RoundCase {
  const char* name;
  double n;
  int decimals;
  double expected;
};

// Several inputs are stored just below the half. 2.675 * 100 is 267.4999... as a double, so
// rounding the stored value gives 2.67, but the decimal 2.675 must give 2.68. The VAT case is the
// decimal 0.035 and must give 0.04.
TEST(RoundHalfAway, RoundsTheDecimalValueAsAPersonDoes) {
  const std::vector<RoundCase> cases = {
      {"2.675 is 2.67499.. as a double", 2.675, 2, 2.68},
      {"1.005 is 1.00499.. as a double", 1.005, 2, 1.01},
      {"negative half goes away from zero", -1.005, 2, -1.01},
      {"exact half", 0.125, 2, 0.13},
      {"below half stays", 1.0049999, 2, 1.00},
      {"VAT in a retail price", 20.0 / (20 + 100) * 0.21, 2, 0.04},
      {"negative VAT", -(20.0 / (20 + 100) * 0.21), 2, -0.04},
      {"whole decimals", 2.5, 0, 3.0},
      {"negative whole half", -2.5, 0, -3.0},
      {"below half to zero", 0.4, 0, 0.0},
      {"hundreds", 1250, -2, 1300},
      {"hundreds below half", 1249.99, -2, 1200},
      {"thousands of negative", -1500, -3, -2000},
      {"digit carries", 9.995, 2, 10.0},
      {"more decimals than digits", 0.1 + 0.2, 20, 0.3},
      {"far below the place", 0.0004, 2, 0.0},
      {"first digit is the rounding digit", 0.5, 0, 1.0},
      {"three decimals of a quantity", 1.23456, 3, 1.235},
      {"zero", 0.0, 2, 0.0},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so this table checks the decimal value.
  // The next test checks the exact double.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_half_away(c.n, c.decimals), c.expected) << c.name;
}

TEST(RoundHalfAway, ResultIsTheDoubleOfTheDecimal) {
  // The result is the nearest double to the decimal, so it prints as that decimal.
  EXPECT_EQ(round_half_away(2.675, 2), 2.68);
  EXPECT_EQ(round_half_away(20.0 / 120 * 0.21, 2), 0.04);
  // -0.001 rounds to zero, and a negative zero would print with a minus.
  EXPECT_FALSE(std::signbit(round_half_away(-0.001, 2))) << "no negative zero";
  EXPECT_FALSE(std::signbit(round_half_away(-0.0, 2))) << "no negative zero";
  // Whole numbers: as they are up to 15 digits, cut to 15 beyond.
  EXPECT_EQ(round_half_away(-123456789012345.0, 2), -123456789012345.0);
  // Nineteen digits are cut to 15 significant ones: 1.23456789012345|6789e18 becomes
  // 1.23456789012346e18.
  EXPECT_EQ(round_half_away(1234567890123456789.0, 0), 1234567890123460000.0);
  // The 15-digit form of the largest double lies beyond it; the number stays.
  EXPECT_EQ(round_half_away(1.7976931348623157e308, 2), 1.7976931348623157e308);
  // STR gives numbers beyond ten digits 20 positions; one too wide for them is all asterisks.
  EXPECT_EQ(str(1e300), std::string(20, '*'));
}

// Rounding to 15 significant digits comes first. 0.57 * 100 is 56.999... as a double, which plain
// truncation would make 56.
TEST(IntPart, TruncatesTowardZeroAtFifteenDigits) {
  const std::vector<RoundCase> cases = {
      {"positive", 3.9, 0, 3},
      {"negative", -3.9, 0, -3},
      {"below one", 0.99, 0, 0},
      {"0.57 * 100 is 56.99.. as a double", 0.57 * 100, 0, 57},
      {"255 / 239 * 239", 239 * (255.0 / 239), 0, 255},
      {"large", 123456789012.7, 0, 123456789012},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(int_part(c.n), c.expected) << c.name;
}

// VAL skips blanks and tabs, reads a sign, digits and one point, and stops at the first other
// byte. A comma ends the number, and a blank after the sign gives 0.
TEST(Val, TakesTheLeadingNumber) {
  struct Case {
    const char* text;
    double expected;
  };
  const std::vector<Case> cases = {
      {"123", 123},
      {"  12.50", 12.5},
      {"12.5kg", 12.5},
      {"-3", -3},
      {"+4", 4},
      {"-.5", -0.5},
      {".25", 0.25},
      {"7.", 7},
      {"1,5", 1},
      {"1.2.3", 1.2},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"\t 8", 8},
      {"00123", 123},
      {"0.11", 0.11},
      {"- 5", 0},
      {"12345678", 12345678},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.expected) << '"' << c.text << '"';
  // Here the exact double of the literal is required.
  EXPECT_EQ(val("0.11"), 0.11) << "the nearest double, as a literal";
}

using testing::expect_all;

// The width counts the sign, the point and the decimals; a number that does not fit fills the
// width with asterisks, as 99.999 rounded to 100.00 does in 5.
TEST(Str, WidthsDecimalsAndOverflow) {
  expect_all({
      {"width and decimals", str(1234.5, 18, 2), "           1234.50"},
      {"rounds half away", str(2.675, 6, 2), "  2.68"},
      {"width without decimals rounds", str(3.7, 5), "    4"},
      {"negative", str(-12.345, 8, 2), "  -12.35"},
      {"exact fit", str(12345, 5), "12345"},
      {"overflow gives asterisks", str(123456, 5), "*****"},
      {"minus sign overflows too", str(-1, 1), "*"},
      {"decimals count in the width", str(99.999, 5, 2), "*****"},
      {"quantity in five", str(1.5, 5, 3), "1.500"},
      {"quantity too wide", str(12.5, 5, 3), "*****"},
      {"tiny negative shows no minus", str(-0.001, 6, 2), "  0.00"},
      {"negative decimals count as none", str(7.2, 4, -1), "   7"},
  });
}

// With no width, whole numbers take 10 positions and fractions take two decimals in 13 positions.
// Whole numbers beyond ten digits take 20.
TEST(Str, DefaultWidth) {
  expect_all({
      {"whole number in ten", str(42), "        42"},
      {"negative whole", str(-7), "        -7"},
      {"zero", str(0), "         0"},
      {"fraction gets two decimals after ten", str(0.66), "         0.66"},
      {"negative fraction", str(-130.95), "      -130.95"},
      {"beyond ten digits in twenty", str(12345678901.0), "         12345678901"},
      {"width below one takes the default", str(42, 0), "        42"},
  });
}

TEST(StrZero, ZeroFilled) {
  expect_all({
      {"PLU", strzero(103, 5), "00103"},
      {"store code", strzero(7, 2), "07"},
      {"zero", strzero(0, 4), "0000"},
      {"negative keeps sign in front", strzero(-5, 4), "-005"},
      {"decimals", strzero(3.5, 6, 2), "003.50"},
      {"overflow", strzero(123, 2), "**"},
      {"exact fit", strzero(4826, 4), "4826"},
  });
}

// A negative that rounds to zero loses its minus, as in STR.
TEST(NumText, FixedDecimalsWithoutBlanks) {
  expect_all({
      {"amount", num_text(1234.5, 2), "1234.50"},
      {"count", num_text(7, 0), "7"},
      {"rounds", num_text(0.125, 2), "0.13"},
      {"negative", num_text(-3.1, 2), "-3.10"},
      {"negative that rounds to zero", num_text(-0.004, 2), "0.00"},
      {"wide", num_text(123456789012.5, 2), "123456789012.50"},
  });
}

// Binary noise beyond 15 significant digits is dropped, so 0.1 + 0.2 shows as 0.30.
TEST(NumText, GeneralConversion) {
  expect_all({
      {"whole", num_text(360.0), "360"},
      {"negative whole", num_text(-5.0), "-5"},
      {"one decimal gets two", num_text(12.5), "12.50"},
      {"two decimals", num_text(0.66), "0.66"},
      {"more decimals kept", num_text(0.125), "0.125"},
      {"binary noise dropped", num_text(0.1 + 0.2), "0.30"},
      {"seconds with hundredths", num_text(12.07), "12.07"},
      {"zero", num_text(0.0), "0"},
  });
}

// The 9 and # take digits, and a comma shows only between digits present. The minus goes before
// the first digit, and other bytes are copied. On overflow every digit and separator place becomes
// an asterisk, while the point stays.
TEST(Transform, NumericPictures) {
  expect_all({
      {"thousands", transform(1234567.891, "999,999,999,999.99"), "      1,234,567.89"},
      {"small", transform(5, "999,999,999,999.99"), "              5.00"},
      {"zero", transform(0, "999,999,999,999.99"), "              0.00"},
      {"negative", transform(-1234.5, "999,999.99"), " -1,234.50"},
      {"negative below a separator", transform(-5, "999,999.99"), "     -5.00"},
      {"empty function part", transform(1234.5, "@ 999,999,999,999.99"), "          1,234.50"},
      {"overflow", transform(1234567, "999,999.99"), "*******.**"},
      {"whole template", transform(42, "9999"), "  42"},
      {"hash positions", transform(42, "####"), "  42"},
      {"literal bytes copied", transform(12.5, "99.99 din"), "12.50 din"},
      {"empty template is STR", transform(42, ""), "        42"},
  });
}

}  // namespace
}  // namespace rt
