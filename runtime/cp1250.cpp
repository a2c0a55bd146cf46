#include "runtime/cp1250.h"

#include <cstdio>

namespace rt {

namespace {

// Writes one to three bytes. Every caller passes a code point from the Windows-1250/1251 tables or
// U+FFFD, all below U+10000, so the four-byte form never arises.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example, U+0160 (Š) gives 0xC0|0x05 = 0xC5, then 0x80|0x20 = 0xA0.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Unicode code points of Windows-1251 bytes 0x80..0xBF (0: unassigned); 0xC0
// to 0xFF are U+0410 to U+044F in order.
constexpr char32_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at i, i moved past it; kNotUtf8 (i
// moved one byte) where the bytes are no well-formed sequence.
char32_t next_code_point(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // Counts continuation bytes from the lead byte's high bits. A stray continuation byte (10xxxxxx)
  // or a lead of 0xF8 and above gives -1.
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // The sequence needs bytes up to i + extra. A sequence cut short at the end is rejected one byte
  // at a time.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return kNotUtf8;
  }
  // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three continuation
  // bytes.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // Only one byte is consumed, so the byte that broke the sequence is decoded afresh as a
      // possible lead.
      ++i;
      return kNotUtf8;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8 either.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // For example, C0 AF decodes to 0x2F, below the two-byte minimum 0x80, and ED A0 80 decodes to
  // the surrogate 0xD800. Both are refused.
  if (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    ++i;
    return kNotUtf8;
  }
  i += 1 + extra;
  return cp;
}

}  // namespace

std::string cp1250_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const char32_t cp = cp1250_code_point(static_cast<unsigned char>(ch));
    // cp1250_code_point returns 0 both for NUL and for an unassigned byte. The ch == 0 test keeps
    // NUL as NUL and turns only unassigned bytes into U+FFFD.
    append_utf8(out, cp != 0 || ch == 0 ? cp : U'\uFFFD');
  }
  return out;
}

std::string utf8_to_cp1250(std::string_view utf8) { return utf8_to_cp1250(utf8, '?', nullptr); }

std::string utf8_to_cp1250(std::string_view utf8, char stand_in, std::optional<Utf8Gap>* first_gap) {
  std::string out;
  out.reserve(utf8.size());
  // Cleared first, so an empty optional after the call means this text had no gap.
  if (first_gap) first_gap->reset();
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    const char32_t cp = next_code_point(utf8, i);
    const int b = cp == kNotUtf8 ? -1 : cp1250_byte(cp);
    if (b >= 0) {
      out += static_cast<char>(b);
      continue;
    }
    // Only the first gap is kept. For malformed input its offset is the single rejected byte, and
    // its code point is 0.
    if (first_gap && !*first_gap) *first_gap = Utf8Gap{at, cp == kNotUtf8 ? 0 : cp};
    out += stand_in;
  }
  return out;
}

std::string shown_path(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    const size_t at = i;
    const char32_t cp = next_code_point(path, i);
    const int b = cp == kNotUtf8 ? -1 : cp1250_byte(cp);
    char shown[16];
    // Control characters other than tab fall through to the <U+00NN> form, so a line break never
    // reaches a box raw. Code point 0 also takes that form.
    if (b >= 0 && (b >= 0x20 || b == '\t'))
      out += static_cast<char>(b);
    else if (cp == kNotUtf8)
      out.append(shown, static_cast<size_t>(std::snprintf(shown, sizeof shown, "<x%02X>",
                                                          static_cast<unsigned char>(path[at]))));
    else
      out.append(shown, static_cast<size_t>(std::snprintf(shown, sizeof shown, "<U+%04X>", static_cast<unsigned>(cp))));
  }
  return out;
}

Status utf8_to_cp1250_exact(std::string_view utf8, std::string& out, std::string_view what) {
  std::string bytes;
  // Each decoded sequence counts as one character, so a two-byte letter advances the count by one.
  for (size_t i = 0, character = 1; i < utf8.size(); ++character) {
    const char32_t cp = next_code_point(utf8, i);
    const std::string place = "character " + std::to_string(character) + " of " + std::string(what);
    if (cp == kNotUtf8) return Status::invalid(place + " is not UTF-8");
    const int b = cp1250_byte(cp);
    if (b < 0) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      return Status::invalid(place + " (" + code + ") has no Windows-1250 byte");
    }
    bytes += static_cast<char>(b);
  }
  // Results build in a local string, so `out` is touched only when every character converted.
  out = std::move(bytes);
  return Status();
}

std::string cp1251_to_utf8(std::string_view bytes) {
  std::string out;
  // Doubled because each Cyrillic letter takes two UTF-8 bytes.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    // Bytes 0xC0 to 0xFF map linearly, for example 0xDF to 0x0410 + 0x1F = U+042F (Я). A table
    // entry of 0 becomes U+FFFD.
    char32_t cp = b < 0x80 ? b : b >= 0xC0 ? char32_t(0x0410 + (b - 0xC0)) : kCp1251High[b - 0x80];
    append_utf8(out, cp == 0 ? U'\uFFFD' : cp);
  }
  return out;
}

}  // namespace rt
