// The picture library's entry point: picture files read through gdk-pixbuf
// (picture.h, drawing_library.h).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/printing/drawing_library.h"

namespace printing {
namespace {

std::optional<PictureSize> read_size(const std::string& file) {
  int width = 0;
  int height = 0;
  if (gdk_pixbuf_get_file_info(file.c_str(), &width, &height) == nullptr) return std::nullopt;
  if (width <= 0 || height <= 0) return std::nullopt;
  return PictureSize{width, height};
}

// Decodes the whole file and copies its pixels as premultiplied ARGB32. Each row starts at y *
// stride, because the row stride may exceed width * channels. A picture with three channels gets
// alpha 255, so its colours pass through unchanged. With four channels each colour is scaled by
// alpha: red 255 at alpha 128 gives 255 * 128 / 255 = 128.
std::optional<PicturePixels> read_pixels(const std::string& file) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  if (pixbuf == nullptr) return std::nullopt;
  PicturePixels out{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* in = gdk_pixbuf_read_pixels(pixbuf);
  out.argb.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const guchar* src = in + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < out.width; ++x, src += channels) {
      const uint32_t a = channels == 4 ? src[3] : 255;
      const uint32_t r = src[0] * a / 255, g = src[1] * a / 255, b = src[2] * a / 255;
      out.argb.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
  }
  // The pixels are already copied into `out`, so the pixbuf can be released.
  g_object_unref(pixbuf);
  return out;
}

constexpr PictureEntries kPictureEntries = {
    .picture_size = read_size,
    .picture_pixels = read_pixels,
};

}  // namespace
}  // namespace printing

// Returns the address of a static table, valid for as long as the library stays loaded.
extern "C" const printing::PictureEntries* kasa_picture_entries() { return &printing::kPictureEntries; }
