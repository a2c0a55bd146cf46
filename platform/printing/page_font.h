// Fonts of the page printer as the invoice code names them: "14.Verdana Bold"
// is 14 points of Verdana, bold; "8.Courier New Bold", "11.Verdana". The
// style words "Bold" and "Italic" may follow the face in any order.
//
// The faces of the register's invoices map to fonts of the same width where
// one exists (Arial -> Liberation Sans, Courier New and Courier -> Liberation
// Mono, Times New Roman -> Liberation Serif) and to close ones elsewhere
// (Verdana -> DejaVu Sans, Consolas -> DejaVu Sans Mono); any other face is
// handed to fontconfig by its own name.
//
// A text's bytes are in the code page selected with the font: 238 Central
// European (Windows-1250, every text the system keeps), 204 Cyrillic
// (Windows-1251); any other number counts as 238.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printing {

struct PageFont {
  double points = 10;
  std::string face = "Arial";  // as the caller named it
  bool bold = false;
  bool italic = false;
  friend bool operator==(const PageFont&, const PageFont&) = default;
};

// "14.Verdana Bold" -> {14, "Verdana", bold}; nullopt when the text has no
// positive size before the "." or no face after it.
std::optional<PageFont> parse_font(std::string_view text);

// The family the device asks fontconfig for.
std::string device_family(std::string_view face);

constexpr int kCentralEurope = 238;
constexpr int kCyrillic = 204;

// The text's bytes in that code page, as UTF-8. A byte with no character in
// the code page becomes U+FFFD.
std::string page_text_utf8(std::string_view bytes, int code_page);

}  // namespace printing
