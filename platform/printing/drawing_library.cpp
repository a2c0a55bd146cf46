/*
 * Hands out the entry tables of the drawing and picture libraries, loading each one on its first
 * request. Each getter keeps its result in a function-local static, so the load runs once and
 * every later call returns the same pointer and status, a failure included. load_beside gives
 * ui::load_own_library an address inside this library's own code as the anchor to load beside.
 * open_pdf_device builds on drawing_entries.
 */
#include "platform/printing/drawing_library.h"

#include <string>
#include <utility>

#include "platform/ui/own_library.h"

namespace printing {
namespace {

// A library loaded, the entries its entry point gave, or why not.
template <typename Entries>
struct Loaded {
  const Entries* entries = nullptr;
  rt::Status status;
};

template <typename Entries>
Loaded<Entries> load_beside(const char* file, const char* entry_point) {
  const void* entries = nullptr;
  rt::Status st =
      ui::load_own_library(reinterpret_cast<const void*>(&load_beside<Entries>), file, entry_point, entries);
  return {static_cast<const Entries*>(entries), std::move(st)};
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
  // A failed load is passed on unchanged, and out has already been reset to null.
  if (rt::Status s = drawing_entries(drawing); !s.ok()) return s;
  out = drawing->pdf_device(file, fd, std::move(delivery));
  return rt::Status();
}

}  // namespace printing
