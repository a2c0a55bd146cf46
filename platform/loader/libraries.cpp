/*
 * Loads the three shared libraries of kDeliverables from one folder, in order. For each it opens
 * the file, looks up its entry function, calls it and registers the export table it returns with
 * the runtime. The first failure ends the loop and is returned, while the libraries before it stay
 * loaded and registered. executable_dir finds the folder through /proc/self/exe.
 */
#include "platform/loader/libraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "runtime/exports.h"

namespace loader {

const Library kDeliverables[3] = {
    {"libdravek.so", "dravek_exports"},
    {"libmostran.so", "mostran_exports"},
    {"libpeltira.so", "peltira_exports"},
};

rt::Status load_deliverables(const std::string& dir) {
  for (const Library& lib : kDeliverables) {
    std::string path = dir + "/" + lib.file;
    // The libraries stay loaded until the process ends.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
      const char* why = ::dlerror();
      // dlerror may give null, and then a fixed cause is used.
      return rt::Status::not_found(path + ": " + (why ? why : "cannot be loaded"));
    }
    auto entry = reinterpret_cast<rt::ExportTableFn>(::dlsym(handle, lib.entry));
    if (!entry) {
      return rt::Status::invalid(path + ": no entry point " + lib.entry);
    }
    rt::register_library(entry());
  }
  return rt::Status();
}

std::string executable_dir() {
  char buf[PATH_MAX];
  // readlink does not add a terminating zero, so the text is built from n; "/opt/app/bin/host"
  // gives "/opt/app/bin", and a failure or a path with no slash gives ".".
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace loader
