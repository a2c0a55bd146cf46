// What draws through cairo and pango (the PDF device, the application
// window's PNG image) is a library of its own, libkasa-drawing, and what
// reads picture files through gdk-pixbuf is another, libkasa-picture. This
// library loads each the first time it is asked for one of its things: a
// call that prints nothing maps none of them, nor glib, fontconfig,
// freetype and the rest they bring, and starts none of their threads; a
// document without pictures does not load gdk-pixbuf.
//
// Each is taken by its full path from the folder this library
// (libkasa-printing) was loaded from: the build's lib/ or the install's
// private library folder, never the current folder nor the system's
// search. It is loaded once per process and stays; a process that links it
// already (a test) has it loaded, and the same copy is used. Neither keeps
// state of its own: the application window's surface, the device tap and
// every other process-wide setting stay here.
//
// When one cannot be loaded (a broken install), the status says which file
// and why: the PDF is then not made, the image not drawn and pictures not
// read, each with its box, and nothing says otherwise.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/printing/drawing_surface.h"
#include "platform/printing/page_device.h"
#include "platform/printing/picture.h"
#include "runtime/status.h"

namespace printing {

// What a PDF device does with its file once finish() completed it: whether
// the file was written whole, and the file (removed already when it was not).
using PdfDelivery = std::function<rt::Status(const rt::Status& written, const std::string& file)>;

// The drawing library's entries, as its entry point returns them.
struct DrawingEntries {
  // A PDF device writing `file` through `fd`, the descriptor the file was
  // made with (pdf_device.h).
  std::unique_ptr<PageDevice> (*pdf_device)(std::string file, int fd, PdfDelivery delivery);
  // The application window's image, written to `file` by finish() (png_surface.h).
  std::shared_ptr<DrawingSurface> (*png_surface)(std::string file);
};

// The picture library's entries (picture.h); nullopt when the file is
// missing or not a picture gdk-pixbuf can read.
struct PictureEntries {
  std::optional<PictureSize> (*picture_size)(const std::string& file);
  std::optional<PicturePixels> (*picture_pixels)(const std::string& file);
};

// The libraries' file names and entry points
// (extern "C" const DrawingEntries* kasa_drawing_entries(), and so on).
inline constexpr const char* kDrawingLibrary = "libkasa-drawing.so.1";
inline constexpr const char* kDrawingEntryPoint = "kasa_drawing_entries";
inline constexpr const char* kPictureLibrary = "libkasa-picture.so.1";
inline constexpr const char* kPictureEntryPoint = "kasa_picture_entries";

// The entries, the library loaded on the first call; IOError naming the
// library's path and the cause when it cannot be loaded (every later call
// answers the same).
[[nodiscard]] rt::Status drawing_entries(const DrawingEntries*& out);
[[nodiscard]] rt::Status picture_entries(const PictureEntries*& out);

// A PDF device for `file`, written through `fd` (the descriptor it was made
// with; the device keeps a duplicate); the status of drawing_entries() when
// there is none.
[[nodiscard]] rt::Status open_pdf_device(const std::string& file, int fd, PdfDelivery delivery,
                                         std::unique_ptr<PageDevice>& out);

}  // namespace printing
