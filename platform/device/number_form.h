// How the fiscal device reads a number in a frame's data: a sale's quantity,
// a price, a paid amount, an article (PLU) code. The driver sends only texts
// of these forms and the simulator takes only these, so both hold this one
// definition.
//
// A number is digits, then at most one point with at least one digit on each
// side: no sign, blank, comma, exponent or other letter ("1", "0.5", "12.50";
// not "1,5", " 1", "1.", ".5", "1e3", "+1"). A form adds how many decimals it
// takes, how many digits before the point (leading zeros count: the device
// reads digits, not a value), and its smallest and largest value.
#pragma once

#include <optional>
#include <string_view>

namespace device {

struct NumberForm {
  int decimals = 0;        // digits after the point, at most
  int integer_digits = 0;  // digits before the point, at most; 0: as many as `largest` lets through
  long long largest = 0;   // the largest value, in units of the last decimal
  long long smallest = 0;  // the smallest value, likewise
};

// A sale's quantity: three decimals, ten digits before the point.
inline constexpr NumberForm kQuantity{.decimals = 3, .integer_digits = 10, .largest = 9'999'999'999'999};
// A price or a paid amount: two decimals, 99,999,999.99 at most.
inline constexpr NumberForm kPrice{.decimals = 2, .integer_digits = 0, .largest = 9'999'999'999};
// An article (PLU) code: digits alone, 1 to 99999, leading zeros as written
// ("7", "00007"; not "0", "100000", "1.0", "1,5").
inline constexpr NumberForm kArticleCode{.decimals = 0, .integer_digits = 0, .largest = 99'999, .smallest = 1};

// The value of `text` in units of the form's last decimal ("1.5" as a
// quantity is 1500), or nothing when the text is not of the form.
inline std::optional<long long> read_number(std::string_view text, const NumberForm& form) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty()) ||
      fraction.size() > static_cast<size_t>(form.decimals) ||
      (form.integer_digits > 0 && whole.size() > static_cast<size_t>(form.integer_digits)))
    return std::nullopt;
  long long value = 0;
  auto add_digit = [&](char c) {
    if (c < '0' || c > '9' || value > (form.largest - (c - '0')) / 10) return false;
    value = value * 10 + (c - '0');
    return true;
  };
  for (char c : whole)
    if (!add_digit(c)) return std::nullopt;
  for (size_t i = 0; i < static_cast<size_t>(form.decimals); ++i)
    if (!add_digit(i < fraction.size() ? fraction[i] : '0')) return std::nullopt;
  if (value < form.smallest) return std::nullopt;
  return value;
}

inline bool is_number(std::string_view text, const NumberForm& form) { return read_number(text, form).has_value(); }

}  // namespace device
