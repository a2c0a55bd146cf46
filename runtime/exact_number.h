// Numbers held exactly, for money that must come out right to the para.
//
// An Exact is a fraction of two 128-bit integers in lowest terms, its
// denominator above zero. A decimal read from a table or a text is held as
// it is written (28.79 is 2879/100, so 28.79 - 28.76 is 3/100, never the
// 0.029999999999997584 of two doubles); a share that does not end (the 20/120
// of a price that is VAT) stays a fraction until it is rounded. rounded()
// rounds the exact value half away from zero, so a VAT of exactly half a
// para is always rounded up.
//
// The range is that of the integers: every number a table's numeric field
// holds (at most 20 digits) and what the valuations make of them. A result
// past it, or a division by zero, is no number (ok() is false): it stays so
// through every later step, and its double is NaN, which no field takes.
// Divide through quotient_or_zero() where a zero divisor means "nothing".
#pragma once

#include <compare>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Exact {
 public:
  constexpr Exact() = default;  // 0
  // A whole number. A double is no whole number here: say which decimal it
  // is through of_double() or a text.
  template <std::integral T>
  explicit constexpr Exact(T whole) : num_(whole) {}
  // num / den; no number when den is 0.
  static Exact fraction(long long num, long long den);
  // The decimal a text holds: blanks around it, an optional sign, digits
  // with at most one point ("  -28.79", "5.", ".5"); nothing for any other
  // text, the empty one included.
  static std::optional<Exact> parse(std::string_view text);
  // The decimal a double shows at 15 significant digits, the value every
  // rounding of the runtime sees (0.1 + 0.2 is 0.3); no number for NaN and
  // the infinities. Below 10^-20 it is 0.
  static Exact of_double(double n);

  bool ok() const { return ok_; }
  int sign() const { return num_ > 0 ? 1 : num_ < 0 ? -1 : 0; }
  bool is_zero() const { return ok_ && num_ == 0; }
  Exact abs() const;
  // Rounded to `decimals` places (0 or more), halves away from zero.
  Exact rounded(int decimals) const;
  // The nearest double (NaN for no number).
  double to_double() const;
  // Rounded to `decimals` places and written with exactly that many, a
  // point between, a "-" before a number below zero, no blanks ("0.03",
  // "-1250.00", "7"); "NaN" for no number.
  std::string text(int decimals) const;

  Exact operator-() const;
  friend Exact operator+(const Exact& a, const Exact& b);
  friend Exact operator-(const Exact& a, const Exact& b);
  friend Exact operator*(const Exact& a, const Exact& b);
  friend Exact operator/(const Exact& a, const Exact& b);
  Exact& operator+=(const Exact& b) { return *this = *this + b; }
  Exact& operator-=(const Exact& b) { return *this = *this - b; }
  // Equal values are equal; no number equals nothing and orders before
  // every number.
  friend bool operator==(const Exact& a, const Exact& b);
  friend std::strong_ordering operator<=>(const Exact& a, const Exact& b);

 private:
  using Int = __int128;
  static Exact make(Int num, Int den);  // reduced; den not 0
  static Exact none();

  Int num_ = 0;
  Int den_ = 1;
  bool ok_ = true;
};

// a / b, and 0 when b is 0.
Exact quotient_or_zero(const Exact& a, const Exact& b);

}  // namespace rt
