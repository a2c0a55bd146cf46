#include "runtime/exact_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "testing/test_seed.h"

namespace rt {

void PrintTo(const Exact& e, std::ostream* os) { *os << e.text(6); }

namespace {

Exact dec(const char* text) { return *Exact::parse(text); }

TEST(ExactNumber, ReadsDecimalsAsWritten) {
  struct Case {
    const char* text;
    const char* as;  // text(4)
  };
  const Case cases[] = {
      {"28.79", "28.7900"},  {"  -28.79  ", "-28.7900"},
      {"+5", "5.0000"},      {"5.", "5.0000"},
      {".5", "0.5000"},      {"-0.000", "0.0000"},
      {"0007.10", "7.1000"}, {"99999999999999999.99", "99999999999999999.9900"},
  };
  for (const Case& c : cases) EXPECT_EQ(dec(c.text).text(4), c.as) << c.text;
  for (const char* bad : {"", "   ", "-", ".", "1.2.3", "12.5kg", "1e5", "1,5", "- 5"})
    EXPECT_FALSE(Exact::parse(bad).has_value()) << bad;
  // More digits than the integers hold: no number.
  EXPECT_FALSE(Exact::parse("123456789012345678901234567890123456789")->ok());
}

// The subtraction two doubles get wrong, and rounding on the exact value.
TEST(ExactNumber, DifferencesAndSharesRoundOnTheExactValue) {
  EXPECT_EQ(dec("28.79") - dec("28.76"), dec("0.03"));
  EXPECT_NE(28.79 - 28.76, 0.03);
  // The VAT in 0.03 at 20 %: 0.03 x 20 / 120 is exactly half a para.
  const Exact vat = (dec("0.03") * Exact(20) / Exact(120)).rounded(2);
  EXPECT_EQ(vat, dec("0.01"));
  struct Case {
    const char* what;
    Exact value;
    int decimals;
    const char* rounded;
  };
  const Case cases[] = {
      {"a half goes up", dec("0.005"), 2, "0.01"},
      {"a negative half goes down", dec("-0.005"), 2, "-0.01"},
      {"just below a half", dec("0.00499999999999999999"), 2, "0.00"},
      {"a share that does not end", Exact(1) / Exact(6), 2, "0.17"},
      {"a tenth of a percent", Exact::fraction(99, 999) * Exact(100), 1, "9.9"},
      {"to whole numbers", dec("2.5"), 0, "3"},
      {"the digit carries", dec("9.995"), 2, "10.00"},
      {"a large amount", dec("99999999999.995"), 2, "100000000000.00"},
      {"nothing below zero is left negative", dec("-0.004"), 2, "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.text(c.decimals), c.rounded) << c.what;
    EXPECT_EQ(c.value.rounded(c.decimals), dec(c.rounded)) << c.what;
  }
}

TEST(ExactNumber, DoublesInAndOut) {
  // A double is the decimal it shows at 15 digits.
  EXPECT_EQ(Exact::of_double(0.1 + 0.2), dec("0.3"));
  EXPECT_EQ(Exact::of_double(28.79 - 28.76), dec("0.0299999999999976"));
  EXPECT_EQ(Exact::of_double(-1234567.891), dec("-1234567.891"));
  EXPECT_EQ(Exact::of_double(1e-25), Exact());
  EXPECT_EQ(Exact::of_double(1e20), dec("100000000000000000000"));
  EXPECT_FALSE(Exact::of_double(std::nan("")).ok());
  EXPECT_FALSE(Exact::of_double(1e300).ok());
  // Out: the nearest double.
  EXPECT_EQ(dec("0.03").to_double(), 0.03);
  EXPECT_EQ(dec("33517866.66").to_double(), 33517866.66);
  EXPECT_EQ((Exact(2) / Exact(3)).to_double(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(dec("123456789012345678901234.5").to_double(), 123456789012345678901234.5);
  EXPECT_TRUE(std::isnan((Exact(1) / Exact()).to_double()));
}

TEST(ExactNumber, NoNumberAfterAFaultAndItStays) {
  const Exact huge = dec("99999999999999999999999999999999999999");
  const Exact past = huge * Exact(10);
  EXPECT_FALSE(past.ok());
  EXPECT_FALSE((past + Exact(1)).ok());
  EXPECT_FALSE((past - past).ok());
  EXPECT_FALSE(past.rounded(2).ok());
  EXPECT_FALSE((Exact(1) / Exact()).ok());
  EXPECT_EQ((Exact(1) / Exact()).text(2), "NaN");
  EXPECT_EQ(quotient_or_zero(Exact(1), Exact()), Exact());
  EXPECT_EQ(quotient_or_zero(Exact(1), Exact(4)), dec("0.25"));
  EXPECT_FALSE(Exact::fraction(1, 0).ok());
  EXPECT_NE(past, past);
  EXPECT_LT(past, Exact(-5));
  // Large values that stay in range keep their order.
  EXPECT_LT(-huge, huge);
  EXPECT_EQ(huge.text(2), "99999999999999999999999999999999999999.00");
  EXPECT_EQ((-huge).text(0), "-99999999999999999999999999999999999999");
  // Differences past the range, of the same sign and of both.
  EXPECT_LT(Exact::fraction(1, 7), huge);
  EXPECT_GT(huge, Exact::fraction(1, 7));
  EXPECT_LT(-huge, Exact::fraction(-1, 7));
  EXPECT_LT(-huge, Exact::fraction(1, 7));
  EXPECT_GT(dec("0.005"), dec("0.00499999999999999999"));
}

// Sums and products of random amounts against the same in integer para:
// money kept in hundredths and quantities in thousandths never drift.
TEST(ExactNumber, AmountsAgreeWithIntegerPara) {
  const unsigned seed = testkit::seed_from_env("KASA_EXACT_SEED", 71);
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<long long> amounts(-99999999999999, 99999999999999), milli(0, 999999999999);
  for (int i = 0; i < 2000; ++i) {
    const long long a = amounts(random), b = amounts(random), q = milli(random) % 10000000;
    const Exact x = Exact::fraction(a, 100), y = Exact::fraction(b, 100), m = Exact::fraction(q, 1000);
    ASSERT_EQ(x + y, Exact::fraction(a + b, 100)) << "seed " << seed;
    ASSERT_EQ(x - y, Exact::fraction(a - b, 100)) << "seed " << seed;
    // q x a in para rounded half away, worked in integers.
    const __int128 product = static_cast<__int128>(q) * a;
    __int128 para = product / 1000;
    const __int128 left = product % 1000;
    if (2 * (left < 0 ? -left : left) >= 1000) para += product < 0 ? -1 : 1;
    ASSERT_EQ((m * x).rounded(2), Exact::fraction(static_cast<long long>(para), 100)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace rt
