// Picture files of the page printer (BMP, JPEG, PNG), read through gdk-pixbuf
// by the picture library (drawing_library.h), which is loaded the first time
// a picture is asked for: a document without pictures does not load it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace printing {

struct PictureSize {
  int width = 0;  // pixels
  int height = 0;
};

// A picture's pixels, row after row from the top, each 0xAARRGGBB with the
// colour premultiplied by its alpha (cairo's ARGB32).
struct PicturePixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// The picture's size in pixels, read from the file's header; nullopt when
// the file is missing or not a picture gdk-pixbuf can read, or the picture
// library cannot be loaded (its box then says why, once a process).
std::optional<PictureSize> picture_size(const std::string& file);

// The picture's pixels; nullopt as picture_size().
std::optional<PicturePixels> picture_pixels(const std::string& file);

}  // namespace printing
