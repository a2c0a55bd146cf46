/*
 * Draws into the cell grid with clipping. put is the only writer, and it drops any cell outside
 * the grid, so text and frame may be asked to draw partly off the screen. text cuts or pads to a
 * width, while frame builds a box from line pieces, clears its inside and sets the title into its
 * top edge.
 */
#include "platform/ui/terminal_canvas.h"

#include <algorithm>

namespace ui {

// Takes integer halves of the spare room, never below zero: a 10-row box on 25 rows starts at row
// 7, and a 30-row box starts at row 0.
Corner centred(int rows, int cols, int h, int w) {
  return {.top = std::max(0, (rows - h) / 2), .left = std::max(0, (cols - w) / 2)};
}

// Negative sizes become 0 before the cell count is taken, so the product is never negative.
Canvas::Canvas(int rows, int cols)
    : rows_(std::max(0, rows)), cols_(std::max(0, cols)), cells_(static_cast<size_t>(rows_ * cols_)) {}

void Canvas::put(int row, int col, Cell c) {
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  cells_[static_cast<size_t>(row * cols_ + col)] = c;
}

void Canvas::text(int row, int col, std::string_view cp1250, int width, uint8_t attr) {
  for (int i = 0; i < width; ++i) {
    unsigned char ch =
        i < static_cast<int>(cp1250.size()) ? static_cast<unsigned char>(cp1250[static_cast<size_t>(i)]) : ' ';
    // Control bytes and DEL show as blanks.
    if (ch < 0x20 || ch == 0x7F) ch = ' ';
    put(row, col + i, Cell{ch, Line::None, attr});
  }
}

void Canvas::frame(int row, int col, int h, int w, std::string_view title, uint8_t attr) {
  if (h < 2 || w < 2) return;
  auto piece = [&](int r, int c, Line l) { put(r, c, Cell{' ', l, attr}); };
  piece(row, col, Line::TopLeft);
  piece(row, col + w - 1, Line::TopRight);
  piece(row + h - 1, col, Line::BottomLeft);
  piece(row + h - 1, col + w - 1, Line::BottomRight);
  for (int c = col + 1; c < col + w - 1; ++c) {
    piece(row, c, Line::Horizontal);
    piece(row + h - 1, c, Line::Horizontal);
  }
  for (int r = row + 1; r < row + h - 1; ++r) {
    piece(r, col, Line::Vertical);
    piece(r, col + w - 1, Line::Vertical);
    // Clears the inside with plain blanks: attr is given only to the edges and the title.
    text(r, col + 1, "", w - 2);
  }
  // Keeps the padded title inside the top edge: with w 20 the title holds up to 14 characters, and
  // with its blanks it covers col+2 to col+17.
  int room = w - 6;
  if (!title.empty() && room > 0) {
    std::string_view t = title.substr(0, static_cast<size_t>(room));
    text(row, col + 2, " " + std::string(t) + " ", static_cast<int>(t.size()) + 2, attr);
  }
}

}  // namespace ui
