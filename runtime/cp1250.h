// Windows-1250, the code page of every text the system keeps.
//
// "ŠTAMPA"_w turns a UTF-8 source literal into its Windows-1250 bytes at
// compile time; a character that Windows-1250 cannot hold stops the build.
// clang 14 (the fuzzing build's compiler) crashes on a variable initialised
// with a braced list that holds a _w literal after a constant element (a
// list of strings, or of structs of literal type), directly or in a lambda
// called there: it tries the list at compile time and fails printing the
// literal. Give such a list as an argument or as what a function returns,
// build it from named texts, or make the struct not a literal type.
// The run-time conversions serve the front ends (terminal, PDF), which show
// text as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/status.h"

namespace rt {

namespace detail {
// Unicode code points of bytes 0x80..0xFF; 0 where the byte is unassigned.
inline constexpr char32_t kCp1250High[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

}  // namespace detail

// The code point of a Windows-1250 byte; 0 where the byte has no character.
constexpr char32_t cp1250_code_point(unsigned char byte) {
  return byte < 0x80 ? byte : detail::kCp1250High[byte - 0x80];
}

// The Windows-1250 byte of a code point; -1 when it has none.
constexpr int cp1250_byte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (detail::kCp1250High[i] == cp) return 0x80 + i;
  return -1;
}

std::string cp1250_to_utf8(std::string_view bytes);
// Windows-1251 (the device's tax letters, Cyrillic texts) as UTF-8; a byte
// with no character becomes U+FFFD.
std::string cp1251_to_utf8(std::string_view bytes);
// Characters with no Windows-1250 byte, and bytes that are not UTF-8, become
// "?".
std::string utf8_to_cp1250(std::string_view utf8);
// A place in a UTF-8 text that has no Windows-1250 byte.
struct Utf8Gap {
  size_t offset = 0;        // of its first byte in the UTF-8 text
  char32_t code_point = 0;  // the character Windows-1250 lacks; 0: bytes that are not UTF-8
};
// The same with `stand_in` in each such place; *first_gap, when given, gets
// the first place, or stays empty when there is none.
std::string utf8_to_cp1250(std::string_view utf8, char stand_in, std::optional<Utf8Gap>* first_gap);
// A name as the file system spells it (a path: UTF-8 bytes) as Windows-1250
// text for a box or another text of the system's: every character
// Windows-1250 has as itself, any other in a visible form ("<U+043F>" for
// the Cyrillic п), a byte that is not UTF-8 as "<xNN>". Never another
// letter in its place.
std::string shown_path(std::string_view path);
// The same for text a person typed, which must arrive whole: InvalidArgument
// naming the place instead of a "?" ("character 6 of the text (U+0416) has
// no Windows-1250 byte", "character 6 of the text is not UTF-8"; `what` is
// "the text" there, characters count from 1) and `out` left as it was.
Status utf8_to_cp1250_exact(std::string_view utf8, std::string& out, std::string_view what);

namespace detail {

template <size_t N>
struct Utf8Literal {
  char chars[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

template <size_t N>
struct Encoded {
  char bytes[N]{};
  size_t size = 0;
};

// Throwing here is how a bad literal becomes a compile error.
template <size_t N>
consteval Encoded<N> encode_cp1250(const Utf8Literal<N>& lit) {
  Encoded<N> out;
  size_t i = 0;
  while (i + 1 < N) {
    unsigned char c = static_cast<unsigned char>(lit.chars[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      throw "invalid UTF-8 in a _w literal";
    }
    for (int k = 1; k <= extra; ++k) {
      if (i + k + 1 > N) throw "truncated UTF-8 in a _w literal";
      unsigned char cc = static_cast<unsigned char>(lit.chars[i + k]);
      if ((cc & 0xC0) != 0x80) throw "invalid UTF-8 in a _w literal";
      cp = (cp << 6) | (cc & 0x3F);
    }
    int b = cp1250_byte(cp);
    if (b < 0) throw "character with no Windows-1250 byte in a _w literal";
    out.bytes[out.size++] = static_cast<char>(b);
    i += 1 + extra;
  }
  return out;
}

}  // namespace detail
}  // namespace rt

template <rt::detail::Utf8Literal L>
std::string operator""_w() {
  // A constant of the call, not a static: a static would be an object of
  // its own for every literal, exported by the library and looked up by the
  // loader at every start (hundreds of them a library).
  constexpr auto kEncoded = rt::detail::encode_cp1250(L);
  return std::string(kEncoded.bytes, kEncoded.size);
}
