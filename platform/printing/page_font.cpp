/*
 * Parses the layouts' font names, maps their faces to fontconfig families and turns text bytes
 * into UTF-8. parse_font splits at the first '.', reads the size with strtod, and strips trailing
 * Bold and Italic words until none is left. device_family compares the face with a fixed table,
 * ignoring case, and hands any other face back unchanged.
 */
#include "platform/printing/page_font.h"

#include <cstdlib>
#include <vector>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"

namespace printing {
namespace {

struct FaceMap {
  const char* face;
  const char* family;
};

constexpr FaceMap kFaces[] = {
    {"Arial", "Liberation Sans"},   {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
    {"Verdana", "DejaVu Sans"},     {"Consolas", "DejaVu Sans Mono"},
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Takes a trailing style word off the face; true when there was one.
bool take_style(std::string_view& face, std::string_view word) {
  // The face must be longer than the word plus a space. For '10.Bold' the face 'Bold' has 4
  // characters, not more than 5, so it stays a face.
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
  // Rejects an empty size, characters left after the number, and a size that is zero, negative or
  // NaN, as in '0.Arial'.
  if (size.empty() || *end != '\0' || !(points > 0)) return std::nullopt;
  PageFont font;
  font.points = points;
  std::string_view face = trim(text.substr(dot + 1));
  // For 'Times New Roman Italic Bold', the first pass removes Bold and then Italic. The second
  // pass finds neither word and stops.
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
  if (code_page == kCyrillic) return rt::cp1251_to_utf8(bytes);
  return rt::cp1250_to_utf8(bytes);
}

}  // namespace printing
