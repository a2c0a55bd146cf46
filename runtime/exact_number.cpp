/*
 * Exact rationals are held as a reduced __int128 fraction num_/den_ with a positive denominator.
 * An ok_ flag marks a result that failed or left the range (none). Every value is built through
 * make, which moves the sign to the numerator and divides by the gcd. Each multiplication and
 * addition is checked with compiler builtins and yields none rather than wrapping, and none passes
 * through every operator. parse and of_double bring decimal text and doubles in. rounded and text
 * bring values out at a fixed number of places, rounding halves away from zero.
 */
#include "runtime/exact_number.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace rt {

namespace {

using Int = __int128;
using UInt = unsigned __int128;

// 10^38 - 1 is below 2^127, about 1.7e38.
constexpr int kMaxDigits = 38;  // every decimal of this many digits fits an Int
// of_double gives zero for any double whose decimal exponent is below this.
constexpr int kLeastExponent = -20;

// Computed unsigned, so the most negative Int still has a representable magnitude.
UInt magnitude(Int v) { return v < 0 ? UInt(0) - static_cast<UInt>(v) : static_cast<UInt>(v); }

// gcd(x, 0) is x, so 0/d reduces to 0/1 in make. gcd(0, 0) is 0, which make's g > 1 test skips.
UInt gcd(UInt a, UInt b) {
  while (b != 0) {
    a %= b;
    std::swap(a, b);
  }
  return a;
}

// 10^n for 0 <= n <= 38.
Int power_of_ten(int n) {
  Int p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

bool multiply(Int a, Int b, Int& out) { return !__builtin_mul_overflow(a, b, &out); }
bool add(Int a, Int b, Int& out) { return !__builtin_add_overflow(a, b, &out); }

std::string digits_of(UInt v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return s;
}

}  // namespace

Exact Exact::none() {
  Exact e;
  e.ok_ = false;
  return e;
}

Exact Exact::make(Int num, Int den) {
  if (den < 0) {
    // Negating the most negative Int overflows, and that gives none.
    if (__builtin_sub_overflow(Int(0), num, &num) || __builtin_sub_overflow(Int(0), den, &den)) return none();
  }
  const UInt g = gcd(magnitude(num), static_cast<UInt>(den));
  Exact e;
  if (g > 1) {
    num /= static_cast<Int>(g);
    den /= static_cast<Int>(g);
  }
  e.num_ = num;
  e.den_ = den;
  return e;
}

Exact Exact::fraction(long long num, long long den) { return den == 0 ? none() : make(num, den); }

std::optional<Exact> Exact::parse(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  bool negative = false;
  // For example, " -1.50 " is trimmed to "-1.50", and the '-' sets negative before the digits are
  // read.
  if (b < e && (text[b] == '-' || text[b] == '+')) negative = text[b++] == '-';
  Int num = 0;
  int digits = 0, decimals = 0;
  bool any = false, point = false;
  for (size_t i = b; i < e; ++i) {
    const char c = text[i];
    // A second '.' falls through to the digit test and makes the text no number.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any = true;
    if (point) ++decimals;
    // Leading zeros do not count against the 38-digit limit, so "0007" counts one digit. Zeros
    // after the point always count as decimals.
    if (num == 0 && c == '0' && !point) continue;  // leading zeros count for nothing
    // Too many digits is still a number, so it gives none, unlike a non-number, which gives
    // nullopt.
    if (++digits > kMaxDigits) return none();
    num = num * 10 + (c - '0');
  }
  // "", "-", "+" and "." contain no digit and are no number.
  if (!any) return std::nullopt;
  if (decimals > kMaxDigits) return none();
  // For example, "12.50" gives num 1250 and decimals 2, so make(1250, 100) reduces to 25/2.
  return make(negative ? -num : num, power_of_ten(decimals));
}

Exact Exact::of_double(double n) {
  if (!std::isfinite(n)) return none();
  if (n == 0) return Exact();
  // Scientific with 14 decimals: 15 significant digits, correctly rounded.
  char buf[64];
  // For example, 0.1 gives "1.00000000000000e-01": mantissa 1, exponent -1, so the result is
  // exactly 1/10, not the double's binary value.
  const auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e_at = s.find('e');
  int exponent = 0;
  // The '+' of a positive exponent is skipped, because from_chars reads only a leading '-'.
  std::from_chars(s.data() + e_at + (s[e_at + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  if (exponent < kLeastExponent) return Exact();
  std::optional<Exact> mantissa = parse(s.substr(0, e_at));
  Exact scale = exponent >= 0 ? Exact(1) : make(1, power_of_ten(-exponent));
  // A positive exponent scales up by ten one step at a time. Each step is overflow-checked, so a
  // very large double ends as none.
  for (int i = 0; i < exponent; ++i) scale = scale * Exact(10);
  return *mantissa * scale;
}

Exact Exact::abs() const { return sign() < 0 ? -*this : *this; }

Exact Exact::operator-() const {
  if (!ok_) return *this;
  Int n = 0;
  if (__builtin_sub_overflow(Int(0), num_, &n)) return none();
  return make(n, den_);
}

Exact operator+(const Exact& a, const Exact& b) {
  if (!a.ok_ || !b.ok_) return Exact::none();
  // a/b + c/d is computed as (a·(d/g) + c·(b/g)) / ((b/g)·d), which keeps the terms smaller than
  // b·d.
  const Int g = static_cast<Int>(gcd(static_cast<UInt>(a.den_), static_cast<UInt>(b.den_)));
  Int left = 0, right = 0, num = 0, den = 0;
  if (!multiply(a.num_, b.den_ / g, left) || !multiply(b.num_, a.den_ / g, right) || !add(left, right, num) ||
      !multiply(a.den_ / g, b.den_, den))
    return Exact::none();
  return Exact::make(num, den);
}

Exact operator-(const Exact& a, const Exact& b) { return a + -b; }

Exact operator*(const Exact& a, const Exact& b) {
  if (!a.ok_ || !b.ok_) return Exact::none();
  // Cross-cancelled first, so that nothing grows that need not.
  const Int g1 = static_cast<Int>(gcd(magnitude(a.num_), static_cast<UInt>(b.den_)));
  const Int g2 = static_cast<Int>(gcd(magnitude(b.num_), static_cast<UInt>(a.den_)));
  Int num = 0, den = 0;
  // For example, 2/3 · 3/4 gives g1 = gcd(2, 4) = 2 and g2 = gcd(3, 3) = 3, so the product is
  // (1·1)/(1·2) = 1/2.
  if (!multiply(a.num_ / g1, b.num_ / g2, num) || !multiply(a.den_ / g2, b.den_ / g1, den)) return Exact::none();
  return Exact::make(num, den);
}

Exact operator/(const Exact& a, const Exact& b) {
  if (!a.ok_ || !b.ok_ || b.num_ == 0) return Exact::none();
  // make moves the reciprocal's sign up, so -2/3 becomes -3/2.
  return a * Exact::make(b.den_, b.num_);
}

// A none equals nothing, not even another none.
bool operator==(const Exact& a, const Exact& b) { return a.ok_ && b.ok_ && a.num_ == b.num_ && a.den_ == b.den_; }

std::strong_ordering operator<=>(const Exact& a, const Exact& b) {
  // A none sorts below every valid value, and two nones compare equal.
  if (!a.ok_ || !b.ok_) return a.ok_ <=> b.ok_;
  // When a - b fits the range, its sign decides.
  if (const Exact d = a - b; d.ok_) return d.sign() <=> 0;
  // A difference past the range: the signs tell, or else the two are far
  // enough apart for their nearest long doubles to.
  if (a.sign() != b.sign()) return a.sign() <=> b.sign();
  const long double x = static_cast<long double>(a.num_) / static_cast<long double>(a.den_);
  const long double y = static_cast<long double>(b.num_) / static_cast<long double>(b.den_);
  return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

Exact Exact::rounded(int decimals) const {
  // Decimals outside 0..38 give none.
  if (!ok_ || decimals < 0 || decimals > kMaxDigits) return none();
  if (den_ == 1) return *this;
  const Int p = power_of_ten(decimals);
  // The whole part and what is left of it, each scaled to the places kept.
  const Int whole = num_ / den_, rest = num_ % den_;
  Int scaled_rest = 0, kept = 0;
  if (!multiply(rest, p, scaled_rest) || !multiply(whole, p, kept)) return none();
  Int units = scaled_rest / den_;
  const UInt left = magnitude(scaled_rest % den_);
  if (2 * left >= static_cast<UInt>(den_)) units += num_ < 0 ? -1 : 1;
  if (!add(kept, units, kept)) return none();
  return make(kept, p);
}

double Exact::to_double() const {
  if (!ok_) return std::nan("");
  // Integers up to 2^53 convert to double without loss.
  constexpr Int kExactInDouble = Int(1) << 53;
  // Both exact as doubles: the division is correctly rounded.
  if (magnitude(num_) <= static_cast<UInt>(kExactInDouble) && den_ <= kExactInDouble)
    return static_cast<double>(num_) / static_cast<double>(den_);
  // Otherwise the quotient is taken in long double and then narrowed to double.
  return static_cast<double>(static_cast<long double>(num_) / static_cast<long double>(den_));
}

std::string Exact::text(int decimals) const {
  const Exact r = rounded(decimals);
  // A none, or a value rounding could not keep in range, prints as "NaN".
  if (!r.ok_) return "NaN";
  // The whole part and the places apart, so that no digit is multiplied
  // past the range; after rounding the denominator divides 10^decimals.
  const UInt n = magnitude(r.num_), den = static_cast<UInt>(r.den_);
  std::string text = (r.num_ < 0 ? "-" : "") + digits_of(n / den);
  if (decimals == 0) return text;
  // n % den · (10^d / den) is the fraction in units of 10^-d, and the padding restores its leading
  // zeros. For example, 1.05 is 21/20: whole part 1, then 1 · (100/20) = 5, padded to "05".
  const std::string places = digits_of(n % den * (static_cast<UInt>(power_of_ten(decimals)) / den));
  return text + "." + std::string(static_cast<size_t>(decimals) - places.size(), '0') + places;
}

// A zero divisor gives zero instead of none.
Exact quotient_or_zero(const Exact& a, const Exact& b) { return b.is_zero() ? Exact() : a / b; }

}  // namespace rt
