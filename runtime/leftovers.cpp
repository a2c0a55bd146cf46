#include "runtime/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace rt {
namespace {

// The lock lies past any real file size, so it never stops a read or a
// write. It is the byte the table engine's writers hold on their temporary
// files too, so either sweep knows the other's files for held.
constexpr off_t kHoldOffset = 0x7FFFFFFE;

mode_t umask_now() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Whether nobody holds the file; it is opened for the test only.
bool unheld(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool free = hold(fd);
  ::close(fd);
  return free;
}

}  // namespace

bool hold(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kHoldOffset;
  lock.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

int create_held(std::string& pattern, int suffix_length) {
  int fd = ::mkostemps(pattern.data(), suffix_length, O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fchmod(fd, 0666 & ~umask_now()) != 0 || !hold(fd)) {
    const int saved = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = saved;
    return -1;
  }
  return fd;
}

void sweep_leftovers(const std::string& folder, const std::function<bool(std::string_view name)>& is_leftover) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != ".." && is_leftover(name)) names.emplace_back(name);
  }
  ::closedir(dir);
  const uid_t me = ::geteuid();
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_uid != me) continue;
    if (S_ISREG(st.st_mode)) {
      if (unheld(path)) ::unlink(path.c_str());
    } else if (S_ISDIR(st.st_mode)) {
      if (!unheld(path + "/" + std::string(kHeldMark))) continue;
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  }
}

void sweep_leftovers_once(std::string_view kind, const std::string& folder,
                          const std::function<bool(std::string_view name)>& is_leftover) {
  static std::mutex guard;
  static std::set<std::pair<std::string, std::string>> swept;
  {
    std::lock_guard lock(guard);
    if (!swept.emplace(std::string(kind), folder).second) return;
  }
  sweep_leftovers(folder, is_leftover);
}

}  // namespace rt
