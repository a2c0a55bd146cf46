#include "platform/base/temp_names.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "runtime/folders.h"
#include "runtime/leftovers.h"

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
    rt::set_scratch_folder("");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (mark_ >= 0) ::close(mark_);
  }

 private:
  // The folder, held through its mark while the process lives; the folders
  // of killed runs are swept first (one listing of the root, once).
  void make() {
    const char* env = std::getenv("TMPDIR");
    std::string root = (env != nullptr && *env != '\0') ? env : "/tmp";
    sweep_work_folders(root);
    std::string tmpl = root + "/kasa-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) return;  // mkdtemp makes it 0700
    // The mark is made and held under a name of its own first, and only
    // then named as the mark: another run's sweep, which takes a marked
    // folder whose mark nobody holds for a killed run's, never finds this
    // one marked and not yet held.
    std::string pending = tmpl + "/.in-use-XXXXXX";
    mark_ = rt::create_held(pending);
    const std::string mark = tmpl + "/" + std::string(rt::kHeldMark);
    if (mark_ >= 0 && ::rename(pending.c_str(), mark.c_str()) != 0) {
      ::close(mark_);
      ::unlink(pending.c_str());
      mark_ = -1;
    }
    path_ = tmpl;
    rt::set_scratch_folder(path_);
  }

  std::string path_;
  int mark_ = -1;
  unsigned serial_ = 0;
};

ProcessTempFolder& process_folder() {
  static ProcessTempFolder folder;
  return folder;
}

}  // namespace

void sweep_work_folders(const std::string& root) {
  rt::sweep_leftovers(root, [](std::string_view name) { return name.size() == 11 && name.starts_with("kasa-"); });
}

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
