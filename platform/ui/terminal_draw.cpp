/*
 * Builds ANSI escape strings for the terminal: cursor moves, cut or padded text, frames in
 * box-drawing characters and palette colours. Texts stay Windows-1250, one byte per column, while
 * they are measured, and are turned into UTF-8 only in the returned string.
 */
#include "platform/ui/terminal_draw.h"

#include "runtime/cp1250.h"

namespace ui::term {

std::string at(int row, int col) {
  // The terminal counts from 1, so (0, 0) becomes ESC[1;1H.
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

std::string fit(std::string_view cp1250, int width) {
  if (width <= 0) return "";
  std::string s(cp1250.substr(0, static_cast<size_t>(width)));
  // Bytes below 0x20 become blanks. Cutting and padding happen before the UTF-8 conversion, so
  // width counts columns, not output bytes.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  s.resize(static_cast<size_t>(width), ' ');
  return rt::cp1250_to_utf8(s);
}

std::string frame(int row, int col, int h, int w, std::string_view title, const char* attr) {
  if (h < 2 || w < 2) return "";
  std::string out = attr;
  std::string top = "┌";
  std::string t = std::string(title.substr(0, static_cast<size_t>(w > 6 ? w - 6 : 0)));
  int used = 0;
  if (!t.empty()) {
    top += "─ " + rt::cp1250_to_utf8(t) + " ";
    // used counts the dash, the two blanks and the title: with w 12 and title "ABC", used is 6,
    // and four more dashes fill the 10 inner columns.
    used = static_cast<int>(t.size()) + 3;
  }
  for (int i = used; i < w - 2; ++i) top += "─";
  top += "┐";
  out += at(row, col) + top;
  for (int r = 1; r < h - 1; ++r) out += at(row + r, col) + "│" + std::string(static_cast<size_t>(w - 2), ' ') + "│";
  std::string bottom = "└";
  for (int i = 0; i < w - 2; ++i) bottom += "─";
  bottom += "┘";
  // The reset closes attr, which was put before everything drawn.
  out += at(row + h - 1, col) + bottom + kReset;
  return out;
}

const char* colour(int number) {
  switch (number) {
    case 1: case 9: return "\x1b[34m";
    case 2: return "\x1b[32m";
    case 3: return "\x1b[36m";
    case 4: case 10: return "\x1b[31m";
    case 5: return "\x1b[35m";
    case 6: case 14: return "\x1b[33m";
    // These three numbers give dim text instead of a colour. A number with no case gives "", which
    // writes no escape at all.
    case 7: case 8: case 15: return "\x1b[2m";
    default: return "";
  }
}

}  // namespace ui::term
