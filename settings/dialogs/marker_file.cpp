#include "settings/dialogs/marker_file.h"

#include <filesystem>
#include <system_error>

#include "runtime/folders.h"
#include "runtime/xbase_date.h"

namespace settings::dialogs {
namespace {

// The running program's full path, as the kernel names it.
std::string running_program() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace

std::string marker_content() { return rt::dtoc(rt::today()) + " " + running_program(); }

bool write_marker(const std::string& path) {
  return rt::write_file_atomic(rt::resolve_path(path), marker_content()).ok();
}

bool erase_marker(const std::string& path) {
  // A name spelt in another case is the same marker: erase until none is left.
  for (int guard = 0; guard < 16 && rt::file_exists(path); ++guard)
    if (!rt::erase_file(path)) return false;
  return !rt::file_exists(path);
}

}  // namespace settings::dialogs
