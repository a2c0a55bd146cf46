#include "runtime/kept_copy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "runtime/folders.h"

namespace rt {

namespace {

constexpr int kLastNumber = 999;

// Something stands under the name: a file, a folder, a link (even one to
// nothing), spelled in any case.
bool taken(const std::string& name) {
  struct stat st;
  return ::lstat(resolve_path(name).c_str(), &st) == 0;
}

}  // namespace

std::vector<std::string> copy_names(const std::string& first) {
  std::vector<std::string> names = {first};
  const size_t slash = first.find_last_of('/');
  const size_t dot = first.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return names;
  const std::string stem = first.substr(0, dot + 1);
  const std::string ext = first.substr(dot + 1);
  for (int n = 1; n <= kLastNumber; ++n) {
    const std::string digits = std::to_string(n);
    const size_t keep = ext.size() > digits.size() ? ext.size() - digits.size() : 0;
    names.push_back(stem + ext.substr(0, keep) + digits);
  }
  return names;
}

Status keep_copy(const std::string& first, const std::string& original, std::string_view bytes, std::string& made) {
  made.clear();
  struct stat of {};
  if (::stat(original.c_str(), &of) != 0) {
    const int error = errno;
    Status why = Status::io_error(original + ": " + std::strerror(error));
    errno = error;
    return why;
  }
  const std::vector<std::string> names = copy_names(first);
  for (const std::string& name : names) {
    if (taken(name)) continue;
    const std::string path = resolve_path(name);
    Status written = create_copy_whole(path, bytes, of);
    if (written.ok()) {
      made = path;
      return written;
    }
    // Another program made a file under this name since the look: the next.
    if (errno != EEXIST) return written;
  }
  errno = EEXIST;
  return Status::io_error(names.front() + " ... " + names.back() + ": " + std::strerror(EEXIST));
}

}  // namespace rt
