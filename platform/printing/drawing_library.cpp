#include "platform/printing/drawing_library.h"

#include <dlfcn.h>

#include <string>

namespace printing {
namespace {

struct LoadedDrawing {
  const DrawingEntries* entries = nullptr;
  rt::Status status;
};

// The folder this library was loaded from, as the loader found it; empty
// when that is not known or not a full path.
std::string printing_library_folder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&printing_library_folder), &info) == 0 || info.dli_fname == nullptr)
    return {};
  const std::string path = info.dli_fname;
  if (path.empty() || path[0] != '/') return {};
  return path.substr(0, path.rfind('/'));
}

LoadedDrawing load_drawing() {
  const std::string folder = printing_library_folder();
  if (folder.empty())
    return {nullptr, rt::Status::io_error(std::string(kDrawingLibrary) +
                                          ": the folder of the register's libraries is not known")};
  const std::string path = folder + "/" + kDrawingLibrary;
  // Its own libraries (cairo, pango, gdk-pixbuf) stay out of the process's
  // global scope: nothing else looks them up. Their calls are bound as they
  // are first made, as in any program that links cairo: what they bring and
  // a PDF never calls (X11, xcb) is not bound in full at every first
  // drawing. The drawing library binds its own calls at once (linked so).
  void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return {nullptr, rt::Status::io_error(why != nullptr ? why : path + ": cannot be loaded")};
  }
  using EntryPoint = const DrawingEntries* (*)();
  auto entry = reinterpret_cast<EntryPoint>(::dlsym(library, kDrawingEntryPoint));
  if (entry == nullptr) return {nullptr, rt::Status::io_error(path + ": no entry point " + kDrawingEntryPoint)};
  return {entry(), rt::Status()};
}

}  // namespace

rt::Status drawing_entries(const DrawingEntries*& out) {
  static const LoadedDrawing loaded = load_drawing();
  out = loaded.entries;
  return loaded.status;
}

rt::Status open_pdf_device(const std::string& file, PdfDelivery delivery, std::unique_ptr<PageDevice>& out) {
  out.reset();
  const DrawingEntries* drawing = nullptr;
  if (rt::Status s = drawing_entries(drawing); !s.ok()) return s;
  out = drawing->pdf_device(file, std::move(delivery));
  return rt::Status();
}

}  // namespace printing
