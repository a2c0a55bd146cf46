// Building ANSI screen output: cursor moves, attributes, frames, and the
// conversion of Windows-1250 texts (one byte, one column) to UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ui::term {

inline constexpr const char* kReset = "\x1b[0m";
inline constexpr const char* kReverse = "\x1b[7m";
inline constexpr const char* kBold = "\x1b[1m";
inline constexpr const char* kDim = "\x1b[2m";
inline constexpr const char* kRed = "\x1b[31m";

// Cursor to row, col (0-based).
std::string at(int row, int col);
// The Windows-1250 text cut or padded with blanks to width columns, as UTF-8.
std::string fit(std::string_view cp1250, int width);
// A frame of h rows and w columns with its top-left corner at row, col; the
// title (Windows-1250) sits in the top edge. The inside is cleared.
std::string frame(int row, int col, int h, int w, std::string_view title, const char* attr = "");
// The ANSI colour for a colour number of the forms' palette; "" for the
// default.
const char* colour(int number);

}  // namespace ui::term
