#include "platform/ui/own_library.h"

#include <dlfcn.h>

#include <string>

namespace ui {

namespace {

// Whether a library looks its symbols up among its own libraries first
// (RTLD_DEEPBIND). Not under AddressSanitizer: its run-time replaces the
// C library's allocator for the whole process, which a library that looks
// among its own first would pass by (the run-time refuses such a load).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOwnScopeFirst = 0;
#else
constexpr int kOwnScopeFirst = RTLD_DEEPBIND;
#endif

// The folder of the library holding `anchor`, as the loader found it; empty
// when that is not known or not a full path.
std::string folder_of_library(const void* anchor) {
  Dl_info info{};
  if (::dladdr(anchor, &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  if (path.empty() || path[0] != '/') return {};
  return path.substr(0, path.rfind('/'));
}

}  // namespace

rt::Status load_own_library(const void* anchor, const char* file, const char* entry_point, const void*& entries) {
  entries = nullptr;
  const std::string folder = folder_of_library(anchor);
  if (folder.empty())
    return rt::Status::io_error(std::string(file) + ": the folder of the register's libraries is not known");
  const std::string path = folder + "/" + file;
  // What the library links stays out of the process's global scope:
  // nothing else looks it up. Its calls are bound as they are first made,
  // as in any program that links it (cairo brings X11 and xcb, which a PDF
  // never calls); the library binds its own calls at once (linked so).
  // The thousands of symbols of what it links (the system builds those
  // libraries to bind every call at load) are looked up among them before
  // the register's two dozen objects already loaded, which hold none of
  // them: the C and C++ libraries they share are the same objects either
  // way, and what the register's libraries define is found where it was.
  void* library = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE | kOwnScopeFirst);
  if (library == nullptr) {
    const char* why = ::dlerror();
    return rt::Status::io_error(why != nullptr ? why : path + ": cannot be loaded");
  }
  auto entry = reinterpret_cast<const void* (*)()>(::dlsym(library, entry_point));
  if (entry == nullptr) return rt::Status::io_error(path + ": no entry point " + entry_point);
  entries = entry();
  return rt::Status();
}

}  // namespace ui
