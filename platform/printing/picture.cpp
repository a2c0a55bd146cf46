#include "platform/printing/picture.h"

#include <mutex>

#include "platform/printing/drawing_library.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"

namespace printing {
namespace {

// The picture library's entries; nullptr when it cannot be loaded, which the
// first caller of the process is told in a box.
const PictureEntries* pictures() {
  const PictureEntries* entries = nullptr;
  rt::Status loaded = picture_entries(entries);
  static std::once_flag told;
  if (!loaded.ok())
    std::call_once(told, [&] {
      ui::Box box;
      box.kind = ui::BoxKind::Error;
      box.title = "ŠTAMPA"_w;
      box.lines = {"Slike se ne mogu učitati:"_w, rt::utf8_to_cp1250(loaded.message())};
      ui::message(box);
    });
  return entries;
}

}  // namespace

std::optional<PictureSize> picture_size(const std::string& file) {
  const PictureEntries* entries = pictures();
  return entries != nullptr ? entries->picture_size(file) : std::nullopt;
}

std::optional<PicturePixels> picture_pixels(const std::string& file) {
  const PictureEntries* entries = pictures();
  return entries != nullptr ? entries->picture_pixels(file) : std::nullopt;
}

}  // namespace printing
