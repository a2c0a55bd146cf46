// Benchmarks: the page printer's draw calls as plain data (what a device
// was asked to draw, with exact numbers and full picture paths), and a file
// that keeps a list for a program of its own to draw again. The file is
// made and read by one build on one machine, for one run: its numbers are
// kept as the machine keeps them, so a list read back is the list written
// and reading it costs next to nothing.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/printing/page_device.h"

namespace testkit::pages {

struct PageCall {
  double width = 0, height = 0;
  printing::PageRect printable;
};
struct PageEndCall {};
struct TextCall {
  printing::PageFont font;
  std::string utf8;
  printing::TextPlacement at;
};
struct LineCall {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
};
struct PictureCall {
  std::string file;
  printing::PageRect rect;
};
using DrawCall = std::variant<PageCall, PageEndCall, TextCall, printing::BoxDrawing, LineCall, PictureCall>;
using DrawList = std::vector<DrawCall>;

// Writes the list to `file`; false when it holds a picture (not kept) or
// the file cannot be written. Fonts are written as they are: a reader that
// asks fontconfig for them wants them as families (device_family()).
bool write_draw_list(const DrawList& list, const std::string& file);

// The list `file` holds; nullopt when it cannot be read or is not such a list.
std::optional<DrawList> read_draw_list(const std::string& file);

}  // namespace testkit::pages
