#include "platform/printing/picture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace printing {

std::optional<PictureSize> picture_size(const std::string& file) {
  int width = 0;
  int height = 0;
  if (gdk_pixbuf_get_file_info(file.c_str(), &width, &height) == nullptr) return std::nullopt;
  if (width <= 0 || height <= 0) return std::nullopt;
  return PictureSize{width, height};
}

}  // namespace printing
