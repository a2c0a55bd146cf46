// The device's number forms, as named rows: what a quantity and a price may
// be, and the value the device reads from them.
#include "platform/device/number_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// read_number builds values from digits alone and never returns a negative, so -1 cannot be
// confused with a value it read.
constexpr long long kRefused = -1;

struct Case {
  std::string text;
  long long quantity;  // thousandths, or kRefused
  long long price;     // para, or kRefused
};

TEST(NumberForm, QuantitiesAndPricesAsTheDeviceReadsThem) {
  // Thirty zeros and a final 1. As a quantity this is refused, since it has more than ten digits
  // before the point. kPrice has no digit limit and the zeros add nothing, so as a price it reads
  // 100.
  std::string thirty_one_digits(31, '0');
  thirty_one_digits.back() = '1';
  const Case cases[] = {
      {"1", 1000, 100},
      {"0", 0, 0},
      {"12.5", 12500, 1250},
      {"2.50", 2500, 250},
      {"0.001", 1, kRefused},
      {"007", 7000, 700},
      {"1.005", 1005, kRefused},
      // Ten digits before the point, leading zeros counted.
      {"9999999999", 9999999999000, kRefused},
      {"9999999999.999", 9999999999999, kRefused},
      {"0000000001", 1000, 100},
      {"00000000001", kRefused, 100},
      {thirty_one_digits, kRefused, 100},
      {"99999999.99", 99999999990, 9999999999},
      {"100000000", 100000000000, kRefused},
      {"99999999.991", 99999999991, kRefused},
      // Not the form at all.
      {"", kRefused, kRefused},
      {"1,5", kRefused, kRefused},
      {"1.5,0", kRefused, kRefused},
      {" 1,50 ", kRefused, kRefused},
      {" 1.50", kRefused, kRefused},
      {"1.50 ", kRefused, kRefused},
      {"1e3", kRefused, kRefused},
      {"1E3", kRefused, kRefused},
      {"+1", kRefused, kRefused},
      {"-1", kRefused, kRefused},
      {"1.", kRefused, kRefused},
      {".5", kRefused, kRefused},
      {"1.2.3", kRefused, kRefused},
      {"0x10", kRefused, kRefused},
      {"inf", kRefused, kRefused},
      {"nan", kRefused, kRefused},
      {"1\t", kRefused, kRefused},
      {std::string("1\0", 2), kRefused, kRefused},
      {"99999999999999999999999", kRefused, kRefused},
  };
  for (const Case& c : cases) {
    std::optional<long long> quantity = device::read_number(c.text, device::kQuantity);
    std::optional<long long> price = device::read_number(c.text, device::kPrice);
    // value_or folds a refusal into kRefused, so one comparison covers both the value and the
    // refusal. For example, "100000000" as a price reaches 10^10 at its second added zero, which
    // is more than kPrice.largest.
    EXPECT_EQ(quantity.value_or(kRefused), c.quantity) << '"' << c.text << "\" as a quantity";
    EXPECT_EQ(price.value_or(kRefused), c.price) << '"' << c.text << "\" as a price";
    // is_number must agree with read_number for every row.
    EXPECT_EQ(device::is_number(c.text, device::kPrice), c.price != kRefused) << c.text;
  }
}

// An article code: digits alone, 1..99999, leading zeros as written.
TEST(NumberForm, ArticleCodesAsTheDeviceReadsThem) {
  // Thirty zeros and a final 7. kArticleCode sets no digit limit, so this reads as 7; "0" and
  // "00000" fail only on smallest = 1.
  std::string thirty_one_digits(31, '0');
  thirty_one_digits.back() = '7';
  const struct {
    std::string text;
    long long code;  // or kRefused
  } cases[] = {
      {"1", 1},         {"7", 7},          {"00007", 7},        {"99999", 99999},   {"099999", 99999},
      {thirty_one_digits, 7},              {"0", kRefused},     {"00000", kRefused}, {"100000", kRefused},
      {"1.0", kRefused}, {"1,5", kRefused}, {" 1", kRefused},   {"1 ", kRefused},   {"+1", kRefused},
      {"-1", kRefused}, {"0x1", kRefused}, {"1e3", kRefused},   {"A", kRefused},    {"", kRefused},
      {"1*3", kRefused}, {"1#0.01", kRefused}, {"\xEF\xBC\x91", kRefused},  // a full-width 1
      {std::string("1\0", 2), kRefused},
  };
  // Leading zeros never trip the guard in add_digit, because value stays 0 until the first nonzero
  // digit.
  for (const auto& c : cases)
    EXPECT_EQ(device::read_number(c.text, device::kArticleCode).value_or(kRefused), c.code) << '"' << c.text << '"';
}

}  // namespace
