#include "platform/base/temp_names.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "runtime/folders.h"

namespace base {

namespace {

// The folder lives as long as the process: its destructor runs at a normal
// exit (and when the library is unloaded).
class ProcessTempFolder {
 public:
  const std::string& path() {
    if (path_.empty()) make();
    return path_;
  }
  unsigned next_serial() { return ++serial_; }
  ~ProcessTempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  void make() {
    const char* env = std::getenv("TMPDIR");
    std::string root = (env != nullptr && *env != '\0') ? env : "/tmp";
    std::string tmpl = root + "/kasa-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;  // mkdtemp makes it 0700
  }

  std::string path_;
  unsigned serial_ = 0;
};

ProcessTempFolder& process_folder() {
  static ProcessTempFolder folder;
  return folder;
}

}  // namespace

std::string temp_folder() { return process_folder().path(); }

std::string GDE_TMP(std::string_view prefix) {
  const std::string& folder = process_folder().path();
  if (folder.empty()) return "";
  char serial[16];
  std::snprintf(serial, sizeof serial, "%06u", process_folder().next_serial());
  return folder + "/" + std::string(prefix) + serial;
}

std::string TMP(std::string_view name, std::string_view extension) {
  return rt::in_program_dir(std::string(name) + "." + std::string(extension));
}

}  // namespace base
