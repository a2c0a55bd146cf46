// Text and numbers as the simulated device has them: Windows-1251 bytes (its
// code page; ASCII stays ASCII), turned into UTF-8 for the paper roll, the
// display file and the readable log; amounts in para.
#pragma once

#include <string>
#include <string_view>

namespace fpsim {

std::string device_text_to_utf8(std::string_view bytes);

// The nine tax letters of groups 0..8 (Windows-1251): А Г Д Ђ Е Ж И Ј К.
inline constexpr std::string_view kTaxLetters = "\xC0\xC3\xC4\x80\xC5\xC6\xC8\xA3\xCA";

// A number of up to nine digits and nothing else ("00101" is 101).
bool parse_number(std::string_view text, long long& n);
// A decimal amount ("5.00", "12") as para; false when it is not one or < 0.
bool parse_amount(std::string_view text, long long& para);
// Para as a decimal amount: "12.50", "-0.05".
std::string money(long long para);

}  // namespace fpsim
