// What the terminal front end draws, before it reaches the terminal: a grid
// of cells, each a Windows-1250 character (or a piece of a frame line) with
// its attributes. Drawing never goes past the grid's edges; text that does
// not fit is cut at the edge, never wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Attributes of a cell; they combine.
enum Attr : uint8_t {
  kPlain = 0,
  kBold = 1,
  kReverse = 2,
  kDim = 4,
  kUnderline = 8,
  kAlert = 16,  // red: errors and refused fields
};

// Frame pieces: a cell holds either a character or one of these.
enum class Line : uint8_t { None, Horizontal, Vertical, TopLeft, TopRight, BottomLeft, BottomRight };

struct Cell {
  unsigned char ch = ' ';
  Line line = Line::None;
  uint8_t attr = kPlain;
};

class Canvas {
 public:
  Canvas(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Cell& at(int row, int col) const { return cells_[static_cast<size_t>(row * cols_ + col)]; }

  // The text (control characters as blanks) cut or padded to `width` cells.
  void text(int row, int col, std::string_view cp1250, int width, uint8_t attr = kPlain);
  // A frame of h rows and w columns with its corner at row, col and the title
  // in its top edge; the inside is cleared.
  void frame(int row, int col, int h, int w, std::string_view title, uint8_t attr = kPlain);

 private:
  void put(int row, int col, Cell c);

  int rows_;
  int cols_;
  std::vector<Cell> cells_;
};

// The corner of an h x w box centred on a rows x cols screen; a box bigger
// than the screen starts at its top or left edge.
struct Corner {
  int top = 0;
  int left = 0;
};
Corner centred(int rows, int cols, int h, int w);

}  // namespace ui
