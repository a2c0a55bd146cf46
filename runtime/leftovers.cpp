/*
 * Sets up the holding and sweeping of leftover files. hold() takes a one-byte
 * open-file-description write lock at kHoldOffset. create_held() creates a file with mkostemps,
 * sets its mode, holds it, and only then tells the test hook. remove_leftover() checks owner and
 * type with lstat; remove_unheld() then opens the file, or a folder's mark, without following
 * links, takes the same lock, and removes the path while still holding it. sweep_leftovers() lists
 * the names first and removes them afterwards. sweep_leftovers_once() remembers each (kind,
 * folder) pair under a mutex.
 */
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

#include "runtime/folders.h"

namespace rt {
namespace {

// Removes path when nobody holds held_by (the file itself, or a folder's
// mark), holding it until the removal is done.
bool remove_unheld(const std::string& path, const std::string& held_by) {
  // O_NOFOLLOW makes a link standing under the held name fail to open, so nothing is held or
  // removed through it.
  int fd = ::open(held_by.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  bool removed = false;
  if (hold(fd)) {
    std::error_code ec;
    // remove_all runs while the lock is held. A maker that created the file but had not locked it
    // yet can only get the lock after the file is gone.
    removed = std::filesystem::remove_all(path, ec) > 0 && !ec;
  }
  ::close(fd);
  return removed;
}

std::function<void(const std::string&)>& made_file_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

}  // namespace

void set_made_file_hook(std::function<void(const std::string& name)> hook) { made_file_hook() = std::move(hook); }

void tell_made(const std::string& name) {
  if (made_file_hook()) made_file_hook()(name);
}

bool hold(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kHoldOffset;
  lock.l_len = 1;
  // F_OFD_SETLK does not wait: it fails at once when another open description holds the byte, in
  // this process or another.
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

int create_held(std::string& pattern, int suffix_length) {
  int fd = ::mkostemps(pattern.data(), suffix_length, O_CLOEXEC);
  if (fd < 0) return -1;
  // On either failure the new file is closed and unlinked. errno is saved first so the caller sees
  // the cause from fchmod or hold, not from close or unlink.
  if (::fchmod(fd, new_file_mode()) != 0 || !hold(fd)) {
    const int saved = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    errno = saved;
    return -1;
  }
  // The hook runs only once the file is held, so whatever a test puts under the name meets a maker
  // that already owns the lock.
  tell_made(pattern);
  return fd;
}

bool remove_leftover(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link is neither a regular file nor a folder and is left
  // alone. Files whose owner is not the effective user are left too.
  if (::lstat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return false;
  if (S_ISREG(st.st_mode)) return remove_unheld(path, path);
  return S_ISDIR(st.st_mode) && remove_unheld(path, path + "/" + std::string(kHeldMark));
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
  // Removal starts only after the listing is closed, so readdir never walks a folder that is
  // changing under it.
  for (const std::string& name : names) remove_leftover(folder + "/" + name);
}

void sweep_leftovers_once(std::string_view kind, const std::string& folder,
                          const std::function<bool(std::string_view name)>& is_leftover) {
  static std::mutex guard;
  static std::set<std::pair<std::string, std::string>> swept;
  {
    std::lock_guard lock(guard);
    // A false second means this kind and folder were already claimed. The sweep runs outside the
    // mutex, so a second caller may return before the first caller's sweep ends.
    if (!swept.emplace(std::string(kind), folder).second) return;
  }
  sweep_leftovers(folder, is_leftover);
}

}  // namespace rt
