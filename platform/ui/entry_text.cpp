/*
 * Converts between an rt::Value and the text of its entry field, according to the value's type and
 * the field's picture. split_picture separates an optional "@" function part from the mask, and
 * number_shape counts the mask's "9"s before and after its point. Display, key-by-key checks and
 * whole-text parsing all read pictures through these two. entry_parse hands off to one parser per
 * type. On bad input each parser fills the Refusal and returns false, leaving the output
 * untouched.
 */
#include "platform/ui/entry_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace ui {

namespace {

struct Picture {
  bool upper = false;  // "@!" or "!" everywhere
  std::string mask;    // after the function part
};

// "@K 999" gives mask "999". "@!" or "@! " gives an empty mask with upper set, because the
// function part runs to the first blank. A picture without a leading "@" is all mask.
Picture split_picture(std::string_view picture) {
  Picture p;
  if (!picture.empty() && picture[0] == '@') {
    size_t end = picture.find(' ');
    std::string_view functions = picture.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    if (functions.find('!') != std::string_view::npos) p.upper = true;
    if (end != std::string_view::npos) p.mask = std::string(picture.substr(end + 1));
  } else {
    p.mask = std::string(picture);
  }
  return p;
}

bool is_mask_char(char c) {
  return c == '9' || c == 'A' || c == 'X' || c == '!' || c == 'a' || c == 'x' || c == 'N' || c == 'n';
}

// Every byte from 0x80 up counts as a letter, so any non-ASCII character passes an "A" or "N"
// position.
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

// Whether a mask position ("9", "A", "N", "X", "!") takes the character.
bool mask_allows(char m, char c) {
  unsigned char uc = static_cast<unsigned char>(c);
  bool digit = c >= '0' && c <= '9';
  switch (m) {
    case '9':
      return digit;
    case 'A':
    case 'a':
      return is_letter(uc);
    case 'N':
    case 'n':
      return digit || is_letter(uc);
    default:
      return true;
  }
}

// Upper case for ASCII and the Serbian letters of Windows-1250.
char upper_cp1250(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  // ASCII lower case moves down by 32. The switch maps each listed byte to its partner, and the
  // last rule shifts the block from 0xE0 down by 0x20, except 0xF7 and 0xFF.
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  switch (c) {
    case 0x9A:
      return static_cast<char>(0x8A);  // š
    case 0x9E:
      return static_cast<char>(0x8E);  // ž
    case 0x9C:
      return static_cast<char>(0x8C);
    case 0x9D:
      return static_cast<char>(0x8D);
    case 0x9F:
      return static_cast<char>(0x8F);
    case 0xB3:
      return static_cast<char>(0xA3);
    case 0xB9:
      return static_cast<char>(0xA5);
    case 0xBA:
      return static_cast<char>(0xAA);
    case 0xBE:
      return static_cast<char>(0xBC);
    case 0xBF:
      return static_cast<char>(0xAF);
    default:
      break;
  }
  if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return static_cast<char>(c - 0x20);  // č ć đ and the rest
  return ch;
}

// Digits before and after the point of a number picture; -1 when the picture
// holds no digit positions.
void number_shape(std::string_view picture, int& whole, int& decimals) {
  Picture p = split_picture(picture);
  whole = -1;
  decimals = 0;
  // Only "9" adds a digit, and only the first point splits whole from decimals. For "99999.99" the
  // point is at index 5, giving whole 5 and decimals 2.
  size_t dot = p.mask.find('.');
  int w = 0, d = 0;
  for (size_t i = 0; i < p.mask.size(); ++i) {
    if (p.mask[i] != '9') continue;
    if (dot != std::string::npos && i > dot)
      ++d;
    else
      ++w;
  }
  // A picture with no "9" (empty, "@K", "XX") leaves whole at -1, which each caller here reads as
  // free form.
  if (w + d == 0) return;
  whole = w;
  decimals = d;
}

std::string format_number(double n, std::string_view picture) {
  int whole = 0, decimals = 0;
  number_shape(picture, whole, decimals);
  char buf[64];
  if (whole < 0) {
    double r = rt::round_half_away(n, 8);
    if (r == std::floor(r) && std::fabs(r) < 1e15)
      std::snprintf(buf, sizeof buf, "%.0f", r);
    else
      std::snprintf(buf, sizeof buf, "%.8g", r);
    return buf;
  }
  // The width counts the point: "99999.99" gives 5 + 2 + 1 = 8, so 0.66 prints right-aligned as "
  // 0.66".
  int width = whole + (decimals > 0 ? decimals + 1 : 0);
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, rt::round_half_away(n, decimals));
  std::string s = buf;
  // A value too wide for the picture shows as the same width of "*": 123456 under "99999" gives
  // "*****", keeping the field's columns fixed.
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return s;
}

std::string format_date(rt::Date d) {
  if (d.empty()) return "  .  .    ";
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, m, y);
  return buf;
}

// A number typed into a field: digits, and where the picture holds a decimal
// point a point (or a comma) with no more decimals than the picture has; a
// leading minus only in a field without a picture. A picture of "9"s takes
// no sign: "99" is 0 to 99.
bool parse_number(std::string_view typed, std::string_view picture, double& out, Refusal& reason) {
  std::string t = rt::alltrim(typed);
  if (t.empty()) {
    out = 0;
    return true;
  }
  int whole = 0, decimals = 0;
  number_shape(picture, whole, decimals);
  bool free_form = whole < 0;
  std::string norm;
  int whole_digits = 0, decimal_digits = 0;
  bool seen_dot = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    // A minus counts only as the first trimmed character and only in free form. A minus elsewhere,
    // or in a "99" field, falls to the refusal below.
    if (c == '-' && i == 0 && free_form) {
      norm += c;
    } else if ((c == '.' || c == ',') && !seen_dot && (free_form || decimals > 0)) {
      seen_dot = true;
      norm += '.';
    } else if (c >= '0' && c <= '9') {
      norm += c;
      (seen_dot ? decimal_digits : whole_digits)++;
    } else {
      reason = {RefusalKind::Other, c == '-'                 ? "no sign in this field"
                                    : (c == '.' || c == ',') ? "whole numbers only"
                                                             : "not a number"};
      return false;
    }
  }
  // A lone "-" or "." holds no digit and is refused rather than read as zero.
  if (whole_digits + decimal_digits == 0) {
    reason = {RefusalKind::Other, "not a number"};
    return false;
  }
  double v = std::strtod(norm.c_str(), nullptr);
  if (!free_form) {
    if (decimal_digits > decimals) {
      reason = {RefusalKind::TooManyDecimals, "at most " + std::to_string(decimals) + " decimals"};
      return false;
    }
    // Leading zeros do not count against the width.
    if (v >= std::pow(10.0, whole)) {
      reason = {RefusalKind::TooManyDigits, "too many digits for the picture"};
      return false;
    }
  }
  out = v;
  return true;
}

bool parse_date(std::string_view typed, rt::Date& out, Refusal& reason) {
  std::string digits;
  // parts starts with one element so the digits before any separator have a home. Each ".", "/" or
  // "-" opens a new part, and blanks are skipped.
  std::vector<std::string> parts(1);
  for (char c : typed) {
    if (c >= '0' && c <= '9') {
      parts.back() += c;
      digits += c;
    } else if (c == '.' || c == '/' || c == '-') {
      parts.emplace_back();
    } else if (c != ' ') {
      reason = {RefusalKind::NotADate, "not a date"};
      return false;
    }
  }
  if (digits.empty()) {
    out = rt::Date();
    return true;
  }
  int y = 0, m = 0, d = 0;
  // Eight digits with no separator read as yyyymmdd: "20240131" is 31 January 2024. Any other
  // shape, or an empty part, is refused.
  if (parts.size() == 1 && digits.size() == 8) {
    y = std::atoi(digits.substr(0, 4).c_str());
    m = std::atoi(digits.substr(4, 2).c_str());
    d = std::atoi(digits.substr(6, 2).c_str());
  } else if (parts.size() == 3 && !parts[0].empty() && !parts[1].empty() && !parts[2].empty()) {
    d = std::atoi(parts[0].c_str());
    m = std::atoi(parts[1].c_str());
    y = std::atoi(parts[2].c_str());
    // One- or two-digit years pivot at 50: "24" becomes 2024 and "87" becomes 1987, so "1.2.24" is
    // 1 February 2024.
    if (parts[2].size() <= 2) y += y < 50 ? 2000 : 1900;
  } else {
    reason = {RefusalKind::NotADate, "not a date (dd.mm.yyyy)"};
    return false;
  }
  if (!rt::is_valid_ymd(y, m, d)) {
    reason = {RefusalKind::NoSuchDate, "no such date"};
    return false;
  }
  out = rt::Date::from_ymd(y, m, d);
  return true;
}

bool parse_logical(std::string_view typed, bool& out, Refusal& reason) {
  std::string t = rt::alltrim(typed);
  std::string u;
  for (char c : t) u += upper_cp1250(c);
  // The text is trimmed and upper-cased first, so "da" and " y " count. An empty entry matches
  // neither list and is refused.
  if (u == "T" || u == ".T." || u == "Y" || u == "D" || u == "DA" || u == "1") {
    out = true;
    return true;
  }
  if (u == "F" || u == ".F." || u == "N" || u == "NE" || u == "0") {
    out = false;
    return true;
  }
  reason = {RefusalKind::NotALogical, "not a logical value"};
  return false;
}

bool parse_text(std::string_view typed, const rt::Value& current, std::string_view picture, int length,
                std::string& out, Refusal& reason) {
  Picture p = split_picture(picture);
  size_t width = entry_width(current, picture, length);
  std::string result;
  if (!p.mask.empty()) {
    size_t open = 0;
    for (char c : p.mask)
      if (is_mask_char(c)) ++open;
    // Typed without the literals ("120000" for "99:99:99"): put them in.
    bool fill_literals = typed.size() == open && open < p.mask.size();
    // k walks the typed text while the loop walks the mask. For "99:99:99", open is 6, so exactly
    // six typed characters get each colon inserted without consuming input. "13:45:10" instead
    // consumes each matching colon. A literal that does not match is still written, and the typed
    // character is then checked at the next position; this is how "1a:00:00" fails on its "a".
    size_t k = 0;
    for (char m : p.mask) {
      if (!is_mask_char(m)) {
        if (!fill_literals && k < typed.size() && typed[k] == m) ++k;
        result += m;
        continue;
      }
      // Text shorter than the mask leaves the rest blank, and a blank passes every position.
      char c = k < typed.size() ? typed[k++] : ' ';
      if (c != ' ' && !mask_allows(m, c)) {
        reason = {RefusalKind::Other, m == 'A' || m == 'a' ? "only letters here" : "only digits here"};
        return false;
      }
      result += m == '!' ? upper_cp1250(c) : c;
    }
    if (k < typed.size()) {
      reason = {RefusalKind::Other, "longer than the field"};
      return false;
    }
  } else {
    if (width > 0 && typed.size() > width) {
      reason = {RefusalKind::Other, "longer than the field"};
      return false;
    }
    result = std::string(typed);
    // With a width, shorter text is padded with blanks: "7" in a field whose current text is "11"
    // becomes "7 ". A width of 0 keeps the text as typed.
    if (width > 0) result.resize(width, ' ');
  }
  if (p.upper)
    for (char& c : result) c = upper_cp1250(c);
  out = std::move(result);
  return true;
}

}  // namespace

// The mask wins over the given length. The current text's length is the last resort, so a plain
// text field keeps the width it started with.
size_t entry_width(const rt::Value& current, std::string_view picture, int length) {
  Picture p = split_picture(picture);
  if (!p.mask.empty()) return p.mask.size();
  if (length > 0) return static_cast<size_t>(length);
  if (current.is_text()) return current.as_text().size();
  return 0;
}

std::string entry_display(const rt::Value& value, std::string_view picture, int length) {
  switch (value.type()) {
    case rt::Type::Number:
      return format_number(value.as_number(), picture);
    case rt::Type::Date:
      return format_date(value.as_date());
    case rt::Type::Logical:
      return value.as_logical() ? "T" : "F";
    case rt::Type::Text: {
      std::string s = value.as_text();
      size_t w = entry_width(value, picture, length);
      if (w > 0 && s.size() < w) s.resize(w, ' ');
      return s;
    }
    default:
      break;
  }
  size_t w = entry_width(value, picture, length);
  return std::string(w, ' ');
}

bool entry_accepts(const rt::Value& current, std::string_view picture, size_t position, char c) {
  if (c == ' ') return true;
  // Number keys are checked with the position ignored, so "100" passes key by key in a "99" field
  // and is refused only by entry_parse.
  if (current.is_number()) {
    int whole = 0, decimals = 0;
    number_shape(picture, whole, decimals);
    if (c >= '0' && c <= '9') return true;
    if (c == '.' || c == ',') return whole < 0 || decimals > 0;
    return c == '-' && whole < 0;
  }
  if (current.is_date()) {
    constexpr std::string_view kDate = "99.99.9999";
    // A date follows the fixed "99.99.9999" template: a digit where it has "9", the exact dot
    // elsewhere, and nothing past ten positions.
    return position < kDate.size() && (kDate[position] == '9' ? mask_allows('9', c) : c == kDate[position]);
  }
  if (!current.is_text()) return true;
  Picture p = split_picture(picture);
  if (p.mask.empty()) return true;
  if (position >= p.mask.size()) return false;
  char m = p.mask[position];
  // A literal position takes only that same character, so a time's colons must be typed where they
  // stand.
  if (!is_mask_char(m)) return c == m;
  return mask_allows(m, c);
}

bool entry_parse(std::string_view typed, const rt::Value& current, std::string_view picture, int length, rt::Value& out,
                 Refusal& reason) {
  // Any type other than number, date or logical goes through parse_text and comes out as text.
  switch (current.type()) {
    case rt::Type::Number: {
      double n = 0;
      if (!parse_number(typed, picture, n, reason)) return false;
      out = rt::Value(n);
      return true;
    }
    case rt::Type::Date: {
      rt::Date d;
      if (!parse_date(typed, d, reason)) return false;
      out = rt::Value(d);
      return true;
    }
    case rt::Type::Logical: {
      bool b = false;
      if (!parse_logical(typed, b, reason)) return false;
      out = rt::Value(b);
      return true;
    }
    default: {
      std::string s;
      if (!parse_text(typed, current, picture, length, s, reason)) return false;
      out = rt::Value(std::move(s));
      return true;
    }
  }
}

}  // namespace ui
