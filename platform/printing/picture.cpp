#include "platform/printing/picture.h"

#include "platform/printing/drawing_library.h"

namespace printing {

std::optional<PictureSize> picture_size(const std::string& file) {
  const DrawingEntries* drawing = nullptr;
  if (!drawing_entries(drawing).ok()) return std::nullopt;
  return drawing->picture_size(file);
}

}  // namespace printing
