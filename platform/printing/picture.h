// Picture files of the page printer (BMP, JPEG, PNG), read by the drawing
// library (gdk-pixbuf; drawing_library.h).
#pragma once

#include <optional>
#include <string>

namespace printing {

struct PictureSize {
  int width = 0;  // pixels
  int height = 0;
};

// The picture's size in pixels, read from the file's header; nullopt when
// the file is missing or not a picture gdk-pixbuf can read, or the drawing
// library cannot be loaded.
std::optional<PictureSize> picture_size(const std::string& file);

}  // namespace printing
