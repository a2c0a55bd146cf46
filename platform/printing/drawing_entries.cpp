// The drawing library's entry point: what libkasa-printing asks of it
// (drawing_library.h).
#include "platform/printing/drawing_library.h"
#include "platform/printing/pdf_device.h"
#include "platform/printing/png_surface.h"

namespace printing {
namespace {

// A plain function, so its address fits the pdf_device pointer in DrawingEntries; the caller owns
// the device it returns.
std::unique_ptr<PageDevice> new_pdf_device(std::string file, int fd, PdfDelivery delivery) {
  return std::make_unique<PdfDevice>(std::move(file), fd, std::move(delivery));
}

std::shared_ptr<DrawingSurface> new_png_surface(std::string file) { return std::make_shared<PngSurface>(std::move(file)); }

// Static storage, so the address handed out below stays valid while the library stays loaded.
constexpr DrawingEntries kEntries = {
    .pdf_device = new_pdf_device,
    .png_surface = new_png_surface,
};

}  // namespace
}  // namespace printing

// Unmangled, so the loader can find it by name.
extern "C" const printing::DrawingEntries* kasa_drawing_entries() {
  return &printing::kEntries;
}
