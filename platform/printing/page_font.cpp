#include "platform/printing/page_font.h"

#include <cstdlib>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"

namespace printing {
namespace {

// Unicode code points of Windows-1251 bytes 0x80..0xBF (0: unassigned); 0xC0
// to 0xFF are U+0410 to U+044F in order.
constexpr char32_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp1251_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    char32_t cp = b < 0x80 ? b : b >= 0xC0 ? char32_t(0x0410 + (b - 0xC0)) : kCp1251High[b - 0x80];
    append_utf8(out, cp == 0 ? U'\uFFFD' : cp);
  }
  return out;
}

struct FaceMap {
  const char* face;
  const char* family;
};

constexpr FaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
    {"Verdana", "DejaVu Sans"},
    {"Consolas", "DejaVu Sans Mono"},
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Takes a trailing style word off the face; true when there was one.
bool take_style(std::string_view& face, std::string_view word) {
  if (face.size() <= word.size() + 1) return false;
  std::string_view tail = face.substr(face.size() - word.size());
  if (face[face.size() - word.size() - 1] != ' ' || !rt::equal_ignoring_case(tail, word)) return false;
  face = trim(face.substr(0, face.size() - word.size()));
  return true;
}

}  // namespace

std::optional<PageFont> parse_font(std::string_view text) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string size(trim(text.substr(0, dot)));
  char* end = nullptr;
  double points = std::strtod(size.c_str(), &end);
  if (size.empty() || *end != '\0' || !(points > 0)) return std::nullopt;
  PageFont font;
  font.points = points;
  std::string_view face = trim(text.substr(dot + 1));
  for (bool more = true; more;) {
    more = false;
    if (take_style(face, "Bold")) more = font.bold = true;
    if (take_style(face, "Italic")) more = font.italic = true;
  }
  if (face.empty()) return std::nullopt;
  font.face = std::string(face);
  return font;
}

std::string device_family(std::string_view face) {
  for (const FaceMap& m : kFaces) {
    if (rt::equal_ignoring_case(face, m.face)) return m.family;
  }
  return std::string(face);
}

std::string page_text_utf8(std::string_view bytes, int code_page) {
  if (code_page == kCyrillic) return cp1251_to_utf8(bytes);
  return rt::cp1250_to_utf8(bytes);
}

}  // namespace printing
