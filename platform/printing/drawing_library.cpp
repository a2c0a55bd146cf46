#include "platform/printing/drawing_library.h"

#include <dlfcn.h>

#include <string>

namespace printing {
namespace {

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

// Loads `file` from this library's folder: its handle and full path.
rt::Status open_beside(const char* file, void*& library, std::string& path) {
  const std::string folder = printing_library_folder();
  if (folder.empty())
    return rt::Status::io_error(std::string(file) + ": the folder of the register's libraries is not known");
  path = folder + "/" + file;
  // Its own libraries (cairo, pango, gdk-pixbuf) stay out of the process's
  // global scope: nothing else looks them up. Their calls are bound as they
  // are first made, as in any program that links cairo: what they bring and
  // a PDF never calls (X11, xcb) is not bound in full at every first
  // drawing. The library binds its own calls at once (linked so).
  library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (library != nullptr) return rt::Status();
  const char* why = ::dlerror();
  return rt::Status::io_error(why != nullptr ? why : path + ": cannot be loaded");
}

// A library loaded, the entries its entry point gave, or why not.
template <typename Entries>
struct Loaded {
  const Entries* entries = nullptr;
  rt::Status status;
};

template <typename Entries>
Loaded<Entries> load_beside(const char* file, const char* entry_point) {
  void* library = nullptr;
  std::string path;
  if (rt::Status opened = open_beside(file, library, path); !opened.ok()) return {nullptr, opened};
  auto entry = reinterpret_cast<const Entries* (*)()>(::dlsym(library, entry_point));
  if (entry == nullptr) return {nullptr, rt::Status::io_error(path + ": no entry point " + entry_point)};
  return {entry(), rt::Status()};
}

}  // namespace

rt::Status drawing_entries(const DrawingEntries*& out) {
  static const Loaded<DrawingEntries> loaded = load_beside<DrawingEntries>(kDrawingLibrary, kDrawingEntryPoint);
  out = loaded.entries;
  return loaded.status;
}

rt::Status picture_entries(const PictureEntries*& out) {
  static const Loaded<PictureEntries> loaded = load_beside<PictureEntries>(kPictureLibrary, kPictureEntryPoint);
  out = loaded.entries;
  return loaded.status;
}

rt::Status open_pdf_device(const std::string& file, int fd, PdfDelivery delivery, std::unique_ptr<PageDevice>& out) {
  out.reset();
  const DrawingEntries* drawing = nullptr;
  if (rt::Status s = drawing_entries(drawing); !s.ok()) return s;
  out = drawing->pdf_device(file, fd, std::move(delivery));
  return rt::Status();
}

}  // namespace printing
