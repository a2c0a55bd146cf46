/*
 * Reads and prints the host's literals with a small recursive-descent parser. parse_at skips
 * blanks and picks the kind by the first character or word: quote, brace, NIL, .T./.F., or 0d
 * date. Anything else is tried as a number. parse_array calls back into parse_at one level deeper,
 * and every parser advances the shared pos past what it read. to_literal walks a Value the other
 * way, writing each kind in the form the parser reads, except objects.
 */
#include "runtime/literal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"

namespace rt {

namespace {

void skip_blanks(std::string_view t, size_t& pos) {
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A text literal: UTF-8 between quotes, with \xNN, \" and \\ escapes. Every
// character must have a Windows-1250 byte; one without is refused with its
// place in the text as typed.
Status parse_text(std::string_view t, size_t& pos, Value& out) {
  // On entry pos sits on the opening quote.
  ++pos;  // opening quote
  size_t end = pos;
  while (end < t.size() && t[end] != '"') end += t[end] == '\\' ? 2 : 1;
  if (end >= t.size()) {
    return Status::invalid("text without its closing quote");
  }
  std::string checked;
  // The span is checked whole before any conversion. Escapes are plain ASCII, so only the UTF-8
  // characters between them can fail.
  if (Status s = utf8_to_cp1250_exact(t.substr(pos, end - pos), checked, "the text"); !s.ok()) return s;

  std::string utf8_run;
  std::string bytes;
  // flush converts the UTF-8 gathered since the last escape. Escapes add their byte as it stands,
  // so \x8A gives byte 0x8A unconverted.
  auto flush = [&] {
    bytes += utf8_to_cp1250(utf8_run);
    utf8_run.clear();
  };
  while (t[pos] != '"') {
    if (t[pos] != '\\') {
      utf8_run += t[pos++];
      continue;
    }
    flush();
    char e = t[pos + 1];
    // Both hex digits must be present and valid; "\x4" or "\xg1" falls to the unknown-escape error
    // below. For example, \x8A gives 8*16+10 = 138.
    if (e == 'x' && pos + 3 < t.size() && hex_digit(t[pos + 2]) >= 0 && hex_digit(t[pos + 3]) >= 0) {
      bytes += static_cast<char>(hex_digit(t[pos + 2]) * 16 + hex_digit(t[pos + 3]));
      pos += 4;
    } else if (e == '"' || e == '\\') {
      bytes += e;
      pos += 2;
    } else {
      return Status::invalid("unknown escape \\" + std::string(1, e) + " in a text");
    }
  }
  flush();
  ++pos;
  out = Value(std::move(bytes));
  return Status();
}

Status parse_date(std::string_view t, size_t& pos, Value& out) {
  // pos is on the "0" of "0d", so the eight digits start two later. "0d2024" gives only four
  // characters and is refused.
  std::string_view digits = t.substr(pos + 2, 8);
  bool all_digits = digits.size() == 8;
  for (char c : digits) all_digits = all_digits && c >= '0' && c <= '9';
  if (!all_digits) {
    return Status::invalid("a date is 0d followed by eight digits");
  }
  int y = std::atoi(std::string(digits.substr(0, 4)).c_str());
  int m = std::atoi(std::string(digits.substr(4, 2)).c_str());
  int d = std::atoi(std::string(digits.substr(6, 2)).c_str());
  pos += 10;
  // All zeros is the empty date, taken before the validity check, which would refuse month 0. A
  // partly zero date such as 0d20240000 still goes to that check.
  if (y == 0 && m == 0 && d == 0) {
    out = Value(Date{});
    return Status();
  }
  if (!is_valid_ymd(y, m, d)) {
    return Status::invalid("no such date: " + std::string(digits));
  }
  out = Value(Date::from_ymd(y, m, d));
  return Status();
}

// Arrays nested deeper than this are refused: each level is a call.
constexpr int kMaxNesting = 100;
// The longest number literal read; the text after it is never copied, so a
// long line of numbers reads in linear time.
constexpr size_t kMaxNumberText = 400;

Status parse_at(std::string_view t, size_t& pos, Value& out, int depth);

Status parse_number(std::string_view t, size_t& pos, Value& out) {
  // At most kMaxNumberText characters are copied, and pos moves only by what strtod consumed, so
  // the rest of the line stays where it is.
  std::string s(t.substr(pos, kMaxNumberText));
  char* end = nullptr;
  double n = std::strtod(s.c_str(), &end);
  // strtod also reads "inf", "nan" and overflowing numbers such as "1e999". isfinite refuses them.
  if (end == s.c_str() || !std::isfinite(n)) {
    return Status::invalid("not a literal: " + s);
  }
  pos += static_cast<size_t>(end - s.c_str());
  out = Value(n);
  return Status();
}

Status parse_array(std::string_view t, size_t& pos, Value& out, int depth) {
  // The top literal has depth 0, so the hundredth nested brace is refused before its call is made.
  if (depth >= kMaxNesting) {
    return Status::invalid("arrays nested deeper than " + std::to_string(kMaxNesting));
  }
  ++pos;  // {
  ValueList items;
  skip_blanks(t, pos);
  // "{}" is settled here, because parse_at would read a "}" as a failed number.
  if (pos < t.size() && t[pos] == '}') {
    ++pos;
    out = Value::array(std::move(items));
    return Status();
  }
  for (;;) {
    Value item;
    if (Status s = parse_at(t, pos, item, depth + 1); !s.ok()) return s;
    items.push_back(std::move(item));
    skip_blanks(t, pos);
    if (pos < t.size() && t[pos] == ',') {
      ++pos;
      continue;
    }
    if (pos < t.size() && t[pos] == '}') {
      ++pos;
      out = Value::array(std::move(items));
      return Status();
    }
    // After an item only a comma or a closing brace may follow: "{1, 2" ends here. A "}" right
    // after a comma fails inside parse_at.
    return Status::invalid("array without its closing brace");
  }
}

bool starts_with_word(std::string_view t, size_t pos, std::string_view word) {
  return starts_with_ignoring_case(t.substr(pos), word);
}

std::string number_text(double n) {
  // Whole numbers below 1e15 print with no decimals: 12.0 gives "12". "%.0f" prints negative zero
  // as "-0", which is mapped to "0". Other values use 15 significant digits: 12.5 gives "12.5".
  if (n == std::floor(n) && std::fabs(n) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", n);
    return buf == std::string("-0") ? "0" : buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", n);
  return buf;
}

std::string text_literal(const std::string& bytes, bool bytes_escaped) {
  std::string out = "\"";
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && (bytes_escaped || cp1250_code_point(c) == 0))) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else if (c >= 0x80) {
      out += cp1250_to_utf8(std::string_view(&ch, 1));
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

namespace {

Status parse_at(std::string_view t, size_t& pos, Value& out, int depth) {
  skip_blanks(t, pos);
  if (pos >= t.size()) {
    return Status::invalid("a literal is missing");
  }
  char c = t[pos];
  if (c == '"') return parse_text(t, pos, out);
  if (c == '{') return parse_array(t, pos, out, depth);
  // The match ignores case, so "nil" and ".t." are read too. A word run on, such as "NILX", is
  // left for parse_literal's trailing-text check.
  if (starts_with_word(t, pos, "NIL")) {
    pos += 3;
    out = Value();
    return Status();
  }
  if (starts_with_word(t, pos, ".T.") || starts_with_word(t, pos, ".F.")) {
    out = Value(starts_with_word(t, pos, ".T."));
    pos += 3;
    return Status();
  }
  // Only "0d" or "0D" starts a date; "0.5" goes on to be a number.
  if (c == '0' && pos + 1 < t.size() && (t[pos + 1] == 'd' || t[pos + 1] == 'D')) return parse_date(t, pos, out);
  return parse_number(t, pos, out);
}

}  // namespace

Status parse_literal_at(std::string_view t, size_t& pos, Value& out) { return parse_at(t, pos, out, 0); }

Status parse_literal(std::string_view text, Value& out) {
  size_t pos = 0;
  if (Status s = parse_literal_at(text, pos, out); !s.ok()) return s;
  skip_blanks(text, pos);
  // Text after a whole literal is refused: "12 13" fails here after reading 12.
  if (pos != text.size()) {
    return Status::invalid("unexpected text after the literal: " + std::string(text.substr(pos)));
  }
  return Status();
}

std::string to_literal(const Value& v, bool bytes_escaped) {
  switch (v.type()) {
    case Type::Nil:
      return "NIL";
    case Type::Logical:
      return v.as_logical() ? ".T." : ".F.";
    case Type::Number:
      return number_text(v.as_number());
    case Type::Text:
      return text_literal(v.as_text(), bytes_escaped);
    case Type::Date: {
      int y, m, d;
      v.as_date().to_ymd(y, m, d);
      char buf[16];
      // Fields are zero-padded to the widths parse_date reads back.
      std::snprintf(buf, sizeof buf, "0d%04d%02d%02d", y, m, d);
      return buf;
    }
    case Type::Array: {
      std::string out = "{";
      const ValueList& items = v.as_array();
      for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += to_literal(items[i], bytes_escaped);
      }
      return out + "}";
    }
    case Type::Object:
      // This form is not one parse_at reads, so objects do not round-trip.
      return "<object " + v.as_object()->class_name() + ">";
  }
  return "NIL";
}

}  // namespace rt
