#include "runtime/xbase_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace rt {
namespace {

constexpr int kDigits = 15;              // significant digits every number is taken to
constexpr int kDefaultDecimals = 2;      // decimals of str(n) for a number that is not whole
constexpr int kMaxGeneralDecimals = 15;  // num_text(n) shows no more decimals

// A double taken to 15 significant digits: digits[0] stands at 10^exponent.
struct Decimal15 {
  bool negative = false;
  bool zero = true;
  int digits[kDigits] = {};
  int exponent = 0;
};

// The digits and exponent of a scientific text; false when it has more
// digits than a Decimal15 holds.
bool read_scientific(const char* p, const char* end, Decimal15& d) {
  d = Decimal15();
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  int count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p < '0' || *p > '9') continue;
    if (count == kDigits) return false;
    d.digits[count++] = *p - '0';
    if (*p != '0') d.zero = false;
  }
  if (p < end && *p == 'e') {
    ++p;
    std::from_chars(*p == '+' ? p + 1 : p, end, d.exponent);
  }
  return true;
}

// REQUIRES: n is finite.
Decimal15 to_decimal15(double n) {
  Decimal15 d;
  char buf[64];
  // The shortest text that reads back as a normal n lies within half a unit
  // of n's last binary place, far less than half a step of the 15th digit:
  // when it has at most 15 digits it is n correctly rounded to 15, and it is
  // the quicker to make.
  if (n == 0 || std::fabs(n) >= std::numeric_limits<double>::min()) {
    auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific);
    if (read_scientific(buf, res.ptr, d)) return d;
  }
  // Scientific with 14 decimals is 15 significant digits, correctly rounded
  // and independent of the C locale.
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, kDigits - 1);
  read_scientific(buf, res.ptr, d);
  return d;
}

// The double nearest to a decimal text; `fallback` when it lies beyond the
// doubles (the 15-digit form of the largest double rounds up past it).
double from_text(std::string_view s, double fallback) {
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  return res.ec == std::errc() ? v : fallback;
}

// mantissa * 10^place with the sign; `fallback` when that is no double.
// The text "<mantissa>e<place>" is made on the stack: every rounding of a
// price passes here.
double scaled(bool negative, int64_t mantissa, int place, double fallback) {
  if (mantissa == 0) return 0.0;
  char buf[48];
  char* end = std::to_chars(buf, buf + 24, mantissa).ptr;  // 20 characters at most
  end[0] = 'e';
  end = std::to_chars(end + 1, buf + sizeof buf, place).ptr;
  double v = from_text(std::string_view(buf, static_cast<size_t>(end - buf)), fallback);
  return negative && v > 0 ? -v : v;
}

int64_t leading(const Decimal15& d, int count) {
  int64_t m = 0;
  for (int i = 0; i < count; ++i) m = m * 10 + d.digits[i];
  return m;
}

// The double that the 15-digit decimal of n stands for.
double value15(const Decimal15& d, double n) {
  return scaled(d.negative, leading(d, kDigits), d.exponent - (kDigits - 1), n);
}

bool is_whole15(double n) {
  if (!std::isfinite(n)) return false;
  Decimal15 d = to_decimal15(n);
  if (d.zero) return true;
  for (int i = 0; i < kDigits; ++i)
    if (d.digits[i] != 0 && i > d.exponent) return false;
  return true;
}

// n with exactly `decimals` decimals; REQUIRES n already rounded to them.
std::string format_fixed(double n, int decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return std::string(1, '*');
  return std::string(buf, res.ptr);
}

int default_width(double n) { return (n >= 1e10 || n <= -1e9) ? 20 : 10; }

}  // namespace

double round_half_away(double n, int decimals) {
  if (!std::isfinite(n)) return n;
  // A whole number of at most 15 digits is its own 15-digit decimal and
  // has nothing to round away at 0 or more decimals.
  if (decimals >= 0 && std::fabs(n) < 1e15 && n == std::trunc(n)) return n == 0 ? 0.0 : n;
  Decimal15 d = to_decimal15(n);
  if (d.zero) return 0.0;
  // Digits at places 10^exponent down to 10^-decimals are kept.
  int keep = d.exponent + decimals + 1;
  if (keep >= kDigits) return value15(d, n);
  if (keep < 0) return 0.0;
  int64_t kept = leading(d, keep);
  if (d.digits[keep] >= 5) ++kept;
  return scaled(d.negative, kept, -decimals, n);
}

double int_part(double n) {
  if (!std::isfinite(n)) return n;
  Decimal15 d = to_decimal15(n);
  if (d.zero || d.exponent < 0) return 0.0;
  if (d.exponent >= kDigits - 1) return value15(d, n);
  return scaled(d.negative, leading(d, d.exponent + 1), 0, n);
}

double val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
    } else if (c == '.' && !point) {
      number += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  if (number.back() == '.') number.pop_back();
  double v = from_text(number, number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  return v == 0 ? 0.0 : v;
}

bool is_asterisks(std::string_view text) {
  bool star = false;
  for (char c : text) {
    if (c == '*')
      star = true;
    else if (c != ' ' && c != '\0')
      return false;
  }
  return star;
}

std::string str(double n, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (width < 1) width = default_width(n) + (decimals > 0 ? decimals + 1 : 0);
  if (!std::isfinite(n)) return std::string(width, '*');
  std::string s = format_fixed(round_half_away(n, decimals), decimals);
  if (static_cast<int>(s.size()) > width) return std::string(width, '*');
  return std::string(width - s.size(), ' ') + s;
}

std::string str(double n, int width) { return str(n, width, 0); }

std::string str(double n) {
  if (is_whole15(n)) return str(n, default_width(n), 0);
  return str(n, default_width(n) + kDefaultDecimals + 1, kDefaultDecimals);
}

std::string strzero(double n, int width, int decimals) {
  std::string s = str(n, width, decimals);
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || s[first] == '*') return s;
  if (s[first] == '-') return "-" + std::string(first, '0') + s.substr(first + 1);
  return std::string(first, '0') + s.substr(first);
}

std::string num_text(double n, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(n)) return "*";
  return format_fixed(round_half_away(n, decimals), decimals);
}

std::string num_text(double n) {
  if (!std::isfinite(n)) return "*";
  if (is_whole15(n)) return num_text(n, 0);
  Decimal15 d = to_decimal15(n);
  int last = kDigits - 1;
  while (last > 0 && d.digits[last] == 0) --last;
  int needed = last - d.exponent;
  if (needed > kMaxGeneralDecimals) needed = kMaxGeneralDecimals;
  return num_text(n, needed > kDefaultDecimals ? needed : kDefaultDecimals);
}

std::string transform(double n, std::string_view picture) {
  std::string_view tmpl = picture;
  if (!tmpl.empty() && tmpl[0] == '@') {
    size_t blank = tmpl.find(' ');
    tmpl = blank == std::string_view::npos ? std::string_view() : tmpl.substr(blank + 1);
  }
  int width = 0;
  int decimals = 0;
  bool point = false;
  for (char c : tmpl) {
    if (c == '9' || c == '#') {
      ++width;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
      ++width;
    }
  }
  if (width == 0) return tmpl.empty() ? str(n) : std::string(tmpl);

  // Format the number into the digit positions, then lay it over the template.
  const std::string s = str(n, width, decimals);
  std::string out(tmpl.size(), ' ');
  size_t k = 0;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    if (c == '9' || c == '#') {
      out[i] = k < s.size() ? s[k++] : ' ';
    } else if (c == '.' && k < s.size() && s[k] == '.') {
      out[i] = '.';
      ++k;
    } else if (c == ',' && i > 0 && k < s.size()) {
      char prev = out[i - 1];
      if (prev >= '0' && prev <= '9') {
        out[i] = ',';
      } else {
        // No digit yet: the separator becomes blank (or asterisk), and a minus
        // sign in front of it moves one place right, next to the digits.
        out[i] = prev;
        if (prev == '-') out[i - 1] = i > 1 ? out[i - 2] : ' ';
      }
    } else {
      out[i] = c;
    }
  }
  return out;
}

}  // namespace rt
