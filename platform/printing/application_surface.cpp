// The application window's surface, one per process: the one installed, else
// the PNG image of the drawing library, made on first use.
#include "platform/printing/drawing_library.h"
#include "platform/printing/drawing_surface.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace printing {
namespace {

std::shared_ptr<DrawingSurface>& installed_surface() {
  static std::shared_ptr<DrawingSurface> surface;
  return surface;
}

}  // namespace

std::shared_ptr<DrawingSurface> application_surface() {
  std::shared_ptr<DrawingSurface>& s = installed_surface();
  if (s != nullptr) return s;
  const DrawingEntries* drawing = nullptr;
  if (rt::Status loaded = drawing_entries(drawing); !loaded.ok()) {
    image_box(false, rt::utf8_to_cp1250(loaded.message()));
    return nullptr;
  }
  s = drawing->png_surface(rt::in_program_dir("IZNOS.PNG"));
  return s;
}

void set_application_surface(std::shared_ptr<DrawingSurface> surface) { installed_surface() = std::move(surface); }

void image_box(bool drawn, const std::string& what) {
  ui::Box box;
  box.kind = drawn ? ui::BoxKind::Info : ui::BoxKind::Error;
  box.title = "IZNOS";
  box.lines = {drawn ? "Iznos je nacrtan u slici:" : "Slika iznosa nije zapisana:", what};
  ui::message(box);
}

}  // namespace printing
