// Text and numbers as the simulated device has them: Windows-1251 bytes (its
// code page; ASCII stays ASCII), turned into UTF-8 for the paper roll, the
// display file and the readable log; amounts in para.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fpsim {

std::string device_text_to_utf8(std::string_view bytes);

// A frame's data cut at every `separator` (an empty text is one empty field).
std::vector<std::string> split_fields(std::string_view text, char separator);

// The nine tax letters of groups 0..8 (Windows-1251): А Г Д Ђ Е Ж И Ј К.
inline constexpr std::string_view kTaxLetters = "\xC0\xC3\xC4\x80\xC5\xC6\xC8\xA3\xCA";

// The largest amount the device's answers carry: ten digits of para (the
// fields of the transaction status, the day, the reports, the operators).
inline constexpr long long kLargestAmount = 9'999'999'999;

// A number of up to nine digits and nothing else ("00101" is 101).
bool parse_number(std::string_view text, long long& n);
// A decimal number as the device's frames write it (platform/device/
// number_form.h): digits, then at most one point followed by one to
// `decimals` digits; no sign, blank or exponent. The value in units of the
// last decimal (1.5 with three decimals is 1500), when it is at most
// `largest`.
bool parse_decimal(std::string_view text, int decimals, long long largest, long long& units);
// An amount or a price ("5.00", "12", "0.5") in para: the device's price
// form, at most 99,999,999.99 (kLargestAmount para).
bool parse_amount(std::string_view text, long long& para);
// An article (PLU) code: digits alone, 1 to 99999, leading zeros as written
// (platform/device/number_form.h), the form the driver sends.
bool parse_article_code(std::string_view text, long long& plu);
// A sale's quantity ("1", "0.25", "2.500") in thousandths: the device's
// quantity form (three decimals at most, ten digits before the point at
// most, leading zeros counted), above zero.
bool parse_quantity(std::string_view text, long long& thousandths);

// numerator / denominator (> 0), the half rounded away from zero.
long long divide_rounded(long long numerator, long long denominator);
// A sale line's value in para: `thousandths` of a unit at `price` para, the
// half para rounded away from zero; false when it is past kLargestAmount.
bool line_value(long long thousandths, long long price, long long& para);
// The VAT held in `value` para at `rate` hundredths of a percent, in para:
// value × rate / (100 % + rate), the half para rounded away from zero.
long long vat_in(long long value, long long rate);

// Para as a decimal amount: "12.50", "-0.05".
std::string money(long long para);
// Thousandths as a decimal quantity: "2.500".
std::string quantity_text(long long thousandths);

}  // namespace fpsim
