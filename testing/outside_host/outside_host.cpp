// Loads DRAVEK from the install's library folder (the CMake package's
// KASA_LIBRARY_DIR), registers its export table and calls an export by
// name: prints "LIBRARY NAME RESULT".
#include <dlfcn.h>

#include <cstdio>

#include "runtime/exports.h"

int main(int argc, char**) {
  if (argc != 1) return 2;
  void* handle = ::dlopen(KASA_LIBRARY_DIR "/libdravek.so", RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 1;
  }
  auto entry = reinterpret_cast<rt::ExportTableFn>(::dlsym(handle, "dravek_exports"));
  if (!entry) return 1;
  const rt::ExportTable* table = entry();
  rt::register_library(table);
  std::optional<rt::Value> folder = rt::call(table->library, "GDE__EXE", {});
  std::printf("%s GDE__EXE %s\n", table->library, folder && folder->is_text() ? folder->as_text().c_str() : "?");
  return 0;
}
