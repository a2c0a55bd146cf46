#include "runtime/folders.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/folder_listing.h"
#include "runtime/leftovers.h"

namespace rt {

namespace {

std::string& program_dir_override() {
  static std::string dir;
  return dir;
}

InstalledFiles& installed() {
  static InstalledFiles files;
  return files;
}

bool exists_exactly(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir == "/") return "/" + std::string(name);
  return dir + "/" + std::string(name);
}

std::string current_dir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// "path: cause"; a missing file is NotFound, every other cause an IOError.
// errno keeps the cause too.
Status failure(const std::string& path, int error) {
  errno = error;
  std::string message = path + ": " + std::strerror(error);
  return error == ENOENT ? Status::not_found(std::move(message)) : Status::io_error(std::move(message));
}

// A file that is missing, or whose folder is: the folder is named when it
// is the folder that is missing ("dir: no such folder") or not a folder at
// all ("dir: Not a directory"), so that a box does not blame the file; a
// link that leads nowhere is told as such.
Status missing_file(const std::string& path, int error) {
  if (error != ENOENT && error != ENOTDIR) return failure(path, error);
  struct stat link {};
  if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    errno = ENOENT;
    return Status::not_found(path + ": a link to a file that does not exist");
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return failure(path, error);
  const std::string folder = path.substr(0, slash);
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? failure(path, error) : failure(folder, ENOTDIR);
  const int why = errno;
  if (why == ENOTDIR) return missing_file(folder, ENOTDIR);
  if (why != ENOENT) return failure(path, error);
  errno = ENOENT;
  return Status::not_found(folder + ": no such folder");
}

// The end of the message for what stands at a name where a regular file
// was looked for.
constexpr const char* kSpecialRefused = ", not a regular file";
constexpr const char* kLinkRefused = ": a link, not a regular file";

// A name that is there but is no regular file: a folder, a FIFO, a device.
Status not_a_regular_file(const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) return failure(path, EISDIR);
  errno = EINVAL;
  const char* what = S_ISFIFO(mode)                   ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "a special file";
  return Status::io_error(path + ": " + what + kSpecialRefused);
}

Status larger_than(const std::string& path, size_t limit) {
  errno = EFBIG;
  constexpr size_t kMiB = 1024 * 1024;
  const std::string size =
      limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
  return Status::io_error(path + ": larger than " + size);
}

struct OwnChanges {
  std::mutex guard;
  std::unordered_map<std::string, uint64_t> count;
};

OwnChanges& own_changes() {
  static OwnChanges* c = new OwnChanges;
  return *c;
}

void count_change(const std::string& path) {
  OwnChanges& c = own_changes();
  std::lock_guard lock(c.guard);
  ++c.count[path];
}

// A folder as the system names it: no trailing separator (the root stays "/").
std::string without_trailing_separator(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace

std::string program_dir() {
  if (!program_dir_override().empty()) return without_trailing_separator(program_dir_override());
  if (const char* env = std::getenv("KASA_PROGRAM_DIR"); env && *env) return without_trailing_separator(env);
  return current_dir();
}

std::string data_dir() { return current_dir(); }

void set_program_dir(std::string dir) { program_dir_override() = std::move(dir); }

void set_installed_files(InstalledFiles files) {
  files.program_files = without_trailing_separator(std::move(files.program_files));
  files.libraries = without_trailing_separator(std::move(files.libraries));
  installed() = std::move(files);
}

const InstalledFiles& installed_files() { return installed(); }

bool set_data_dir(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

namespace {

// resolve_path(); found tells whether the path it gives exists (a name
// matched ignoring case has been seen to exist), so that a caller asking
// just that needs no second look.
std::string resolve(std::string_view name, bool& found) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  found = !path.empty() && exists_exactly(path);
  if (path.empty() || found) return path;

  // Nearly always the folder exists as spelled and only the last name is to
  // be matched (or does not exist yet): one look at the folder, not one at
  // every component.
  const size_t last_slash = path.rfind('/');
  const std::string_view last = std::string_view(path).substr(last_slash == std::string::npos ? 0 : last_slash + 1);
  if (!last.empty() && last != "." && last != ".." && path.find("//") == std::string::npos) {
    const std::string folder = last_slash == std::string::npos ? "" : path.substr(0, last_slash == 0 ? 1 : last_slash);
    if (folder.empty() || exists_exactly(folder)) {
      const std::string entry = find_ignoring_case(folder, last);
      found = !entry.empty();
      return found ? join(folder, entry) : path;
    }
  }

  // Walk component by component, matching each one ignoring case.
  std::string result = path[0] == '/' ? "/" : "";
  bool matching = true;
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string_view part(path.data() + pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string next = join(result, part);
    if (matching && part != "." && part != ".." && !exists_exactly(next)) {
      std::string entry = find_ignoring_case(result, part);
      if (entry.empty())
        matching = false;
      else
        next = join(result, entry);
    }
    result = std::move(next);
  }
  // Every part has been seen to exist (find_ignoring_case checks what it
  // finds), "." and ".." of a folder that exists included.
  found = matching;
  return result;
}

}  // namespace

std::string resolve_path(std::string_view name) {
  bool found = false;
  return resolve(name, found);
}

std::string resolve_in(std::string_view dir, std::string_view name) {
  return resolve_path(join(std::string(dir), name));
}

std::string in_program_dir(std::string_view name) { return resolve_in(program_dir(), name); }

std::string program_file(std::string_view name) {
  std::string own = in_program_dir(name);
  const std::string& install = installed().program_files;
  const size_t slash = name.find_first_of("/\\");
  if (install.empty() || slash == std::string_view::npos) return own;
  struct stat st;
  const std::string folder = in_program_dir(name.substr(0, slash));
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return own;
  return resolve_in(install, name);
}

std::string program_library(std::string_view file) {
  const std::string& install = installed().libraries;
  return install.empty() ? in_program_dir(file) : resolve_in(install, file);
}

std::string in_data_dir(std::string_view name) { return resolve_path(name); }

std::string package_settings_path() { return in_data_dir("VALMERIX.INI"); }

bool file_exists(std::string_view name) {
  bool found = false;
  (void)resolve(name, found);
  return found;
}

std::string real_path(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  ::free(real);
  return out;
}

bool is_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

std::optional<unsigned>& running_user_override() {
  static std::optional<unsigned> uid;
  return uid;
}

constexpr int kMostLinks = 40;  // as the kernel follows them

// The names of a path, in order ("." and empty ones left out).
void push_names(std::string_view path, std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (size_t at = 0; at <= path.size();) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view name = path.substr(at, slash - at);
    if (!name.empty() && name != ".") found.emplace_back(name);
    at = slash + 1;
  }
  // `names` is worked from its back: the first name goes last.
  names.insert(names.end(), found.rbegin(), found.rend());
}

}  // namespace

unsigned running_user() { return running_user_override().value_or(::geteuid()); }

void set_running_user(std::optional<unsigned> uid) { running_user_override() = uid; }

bool trusted_owner(unsigned uid) { return uid == 0 || uid == running_user(); }

Status real_path_through_trusted_links(const std::string& path, std::string& target) {
  target.clear();
  std::string resolved = path.starts_with("/") ? "" : current_dir();
  if (resolved == "/") resolved.clear();
  std::vector<std::string> left;  // the names still to walk, the next one last
  push_names(path, left);
  int links = 0;
  while (!left.empty()) {
    const std::string name = std::move(left.back());
    left.pop_back();
    if (name == "..") {
      resolved.erase(resolved.empty() ? 0 : resolved.rfind('/'));
      continue;
    }
    const std::string next = resolved + "/" + name;
    const int fd = ::open(next.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return missing_file(next, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      return failure(next, error);
    }
    if (!S_ISLNK(st.st_mode)) {
      ::close(fd);
      resolved = next;
      continue;
    }
    if (!trusted_owner(st.st_uid)) {
      ::close(fd);
      errno = EPERM;
      return Status::io_error(next + ": a link of another user");
    }
    char to[PATH_MAX];
    const ssize_t n = ++links > kMostLinks ? -1 : ::readlinkat(fd, "", to, sizeof to);
    const int error = links > kMostLinks ? ELOOP : errno;
    ::close(fd);
    if (n < 0 || static_cast<size_t>(n) >= sizeof to) return failure(next, n < 0 ? error : ENAMETOOLONG);
    const std::string_view leads_to(to, static_cast<size_t>(n));
    if (leads_to.starts_with("/")) resolved.clear();
    push_names(leads_to, left);
  }
  target = resolved.empty() ? "/" : resolved;
  return Status();
}

bool erase_file(std::string_view name) {
  const std::string path = resolve_path(name);
  if (::unlink(path.c_str()) != 0) return false;
  note_removed(path);
  count_change(path);
  return true;
}

Status open_fixed_name(const std::string& path, int flags, int& fd) {
  fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ELOOP) {
    errno = ELOOP;
    return Status::io_error(path + kLinkRefused);
  }
  struct stat st {};
  if (fd < 0 && errno == ENXIO) {
    // A FIFO without a reader, or a device without its hardware: told as
    // what it is.
    const int look = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool special = look >= 0 && ::fstat(look, &st) == 0 && !S_ISREG(st.st_mode);
    if (look >= 0) ::close(look);
    if (special) return not_a_regular_file(path, st.st_mode);
    errno = ENXIO;
  }
  if (fd < 0) return missing_file(path, errno);
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return Status();
  const int error = errno;
  ::close(fd);
  fd = -1;
  return st.st_mode != 0 ? not_a_regular_file(path, st.st_mode) : failure(path, error);
}

bool append_to_log(const std::string& path, std::string_view bytes) {
  // Never waits: a FIFO without a reader is no log.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return written;
}

bool refused_at_fixed_name(const Status& st) {
  return !st.ok() && st.message().ends_with(kSpecialRefused);
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";

}  // namespace

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string temporary_name(const std::string& path, int slot) {
  size_t slash = path.rfind('/');
  const size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name_at) + "." + path.substr(name_at) + std::string(kTemporaryMark) + std::to_string(slot);
}

int create_temporary(const std::string& path, std::string& name, const std::function<void()>& made) {
  // A name is tried again after its leftover went or after another
  // program's sweep took the new file away before it was held; both are
  // rare, so a few turns more than the names are enough.
  int slot = 0;
  for (int turn = 0; slot < kTemporarySlots && turn < 2 * kTemporarySlots + 3; ++turn) {
    name = temporary_name(path, slot);
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) return -1;
      if (remove_leftover(name))
        note_removed(name);
      else
        ++slot;  // a live writer's, or another user's
      continue;
    }
    if (made) made();
    struct stat st {};
    if (hold(fd) && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      tell_made(name);
      return fd;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool names_file(const std::string& name, int fd) {
  struct stat at {}, held {};
  return ::lstat(name.c_str(), &at) == 0 && ::fstat(fd, &held) == 0 && at.st_dev == held.st_dev &&
         at.st_ino == held.st_ino;
}

uint64_t free_space(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

namespace {

struct Scratch {
  std::mutex guard;
  std::string below;  // the folder with a trailing "/"; empty: none
};

// Never destroyed: the work folder's owner clears it at the very end.
Scratch& scratch() {
  static Scratch* s = new Scratch;
  return *s;
}

}  // namespace

void set_scratch_folder(std::string folder) {
  Scratch& s = scratch();
  std::lock_guard lock(s.guard);
  folder = without_trailing_separator(std::move(folder));
  s.below = folder.empty() ? std::string() : folder + "/";
}

bool in_scratch_folder(std::string_view path) {
  Scratch& s = scratch();
  std::lock_guard lock(s.guard);
  return !s.below.empty() && path.starts_with(s.below);
}

bool syncs_to_disk(std::string_view path) { return !in_scratch_folder(path); }

namespace {

struct Swept {
  std::mutex guard;
  std::unordered_set<std::string> paths;
};

Swept& swept() {
  static Swept* s = [] {
    auto* made = new Swept;
    // A child made by fork() sweeps as a program of its own would.
    ::pthread_atfork(nullptr, nullptr, [] { swept().paths.clear(); });
    return made;
  }();
  return *s;
}

}  // namespace

void remove_abandoned_temporaries_of(const std::string& path) {
  // Below the scratch folder only this process writes, and a writer of it
  // that fails takes its temporary back: nobody left anything there.
  if (in_scratch_folder(path)) return;
  {
    Swept& s = swept();
    std::lock_guard lock(s.guard);
    if (!s.paths.insert(path).second) return;
  }
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    const std::string name = temporary_name(path, slot);
    if (remove_leftover(name)) note_removed(name);
  }
}

namespace {

// How a new file takes the place of what stands at its name.
enum class Put {
  Create,            // only while nothing is there
  Replace,           // over the file there, keeping its mode
  ReplaceWithGroup,  // the same, keeping its group too
};

// Gives the held temporary the mode (and group) it is to have, before a
// byte is written to it: a file made for others to read may be opened by
// them from then on, one made for the owner alone never was. `like` is
// the file a copy is made of, or the file replaced. False with errno set.
bool give_mode(int fd, Put put, const struct stat* like) {
  mode_t mode = new_file_mode();
  const bool keep_group = like != nullptr && (put == Put::ReplaceWithGroup || put == Put::Create);
  if (like != nullptr) mode = put == Put::Create ? mode & like->st_mode : like->st_mode & 07777;
  // The group first: a change of group may clear the set-group-ID bit.
  struct stat made {};
  if (keep_group && ::fstat(fd, &made) == 0 && made.st_gid != like->st_gid &&
      ::fchown(fd, static_cast<uid_t>(-1), like->st_gid) != 0) {
    if (put != Put::Create) return false;
    mode &= ~static_cast<mode_t>(070);  // a group the copy cannot take reads nothing of it
  }
  return ::fchmod(fd, mode) == 0;
}

// Writes a whole file to a held temporary beside path (its bytes through
// `write`), synced unless it is below the scratch folder, and puts it in
// path's place as `put` says. On failure nothing is left but what was there
// before; a file already there for Put::Create fails the call with EEXIST.
// `like`: for Put::Create, the file the new one is a copy of.
Status put_whole(const std::string& path, const std::function<bool(int fd)>& write, Put put,
                 const struct stat* like = nullptr, bool sync = true) {
  const bool replace = put != Put::Create;
  // The temporary file sits beside the target, so the rename stays in one
  // folder; it is held while it is written, so a sweep leaves it alone.
  remove_abandoned_temporaries_of(path);
  std::string name;
  int fd = create_temporary(path, name);
  if (fd < 0) return missing_file(path, errno);

  // The mode of the file replaced; a FIFO or device at the name (or a link
  // to one) lends none.
  struct stat replaced {};
  if (replace) like = ::stat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode) ? &replaced : nullptr;
  bool ok = give_mode(fd, put, like) && write(fd);
  if (ok && sync && syncs_to_disk(path)) ok = ::fsync(fd) == 0;
  int saved = errno;  // of the call that failed
  // What the rename puts in place must be what was written here.
  if (ok && !names_file(name, fd)) {
    ::close(fd);
    errno = EIO;
    return Status::io_error(name + ": " + kNotTheFileMade);
  }
  // link() never replaces: of two writers that both found no file, one
  // puts its file in place and the other finds it there.
  if (ok && (replace ? ::rename(name.c_str(), path.c_str()) : ::link(name.c_str(), path.c_str())) == 0) {
    if (!replace) ::unlink(name.c_str());
    ::close(fd);
    note_created(path);
    count_change(path);
    return Status();
  }
  if (ok) saved = errno;
  ::unlink(name.c_str());
  ::close(fd);
  return failure(path, saved);
}

// Writes all of bytes through fd from where it stands; false with errno set
// when it cannot.
bool write_whole(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Status write_file_atomic(const std::string& path, std::string_view bytes) {
  return put_whole(path, [bytes](int fd) { return write_whole(fd, bytes); }, Put::Replace);
}

Status write_file_atomic_with(const std::string& path, const std::function<bool(int fd)>& write) {
  return put_whole(path, write, Put::Replace);
}

Status write_file_unsynced(const std::string& path, std::string_view bytes) {
  return put_whole(path, [bytes](int fd) { return write_whole(fd, bytes); }, Put::Replace, nullptr, false);
}

Status write_file_keeping_group(const std::string& path, std::string_view bytes) {
  return put_whole(path, [bytes](int fd) { return write_whole(fd, bytes); }, Put::ReplaceWithGroup);
}

Status create_file_whole(const std::string& path, std::string_view bytes) {
  return put_whole(path, [bytes](int fd) { return write_whole(fd, bytes); }, Put::Create);
}

Status create_copy_whole(const std::string& path, std::string_view bytes, const struct stat& original) {
  return put_whole(path, [bytes](int fd) { return write_whole(fd, bytes); }, Put::Create, &original);
}

Status replace_file(const std::string& from, const std::string& to) {
  // Opened to sync it; a FIFO put in its place holds nothing up.
  int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(from, errno);
  const bool synced = ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!synced) return failure(from, saved);
  if (::rename(from.c_str(), to.c_str()) != 0) return failure(to, errno);
  note_created(to);
  count_change(to);
  // The rename itself reaches the disk with the folder.
  if (int dir = ::open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Status();
}

Status read_file(const std::string& path, std::string& bytes, size_t limit) {
  bytes.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return missing_file(path, errno);
  if (!S_ISREG(st.st_mode)) return not_a_regular_file(path, st.st_mode);
  // Not blocking and not taking a terminal: the name may have been given to
  // a FIFO or a device since the look above.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return missing_file(path, errno);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_a_regular_file(path, st.st_mode);
  }
  if (limit != kNoReadLimit && static_cast<uint64_t>(st.st_size) > limit) {
    ::close(fd);
    return larger_than(path, limit);
  }
  char buf[65536];
  // One byte past the limit tells a file that grew while it was read.
  while (limit == kNoReadLimit || bytes.size() <= limit) {
    size_t want = sizeof buf;
    if (limit != kNoReadLimit) want = std::min(want, limit + 1 - bytes.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int saved = errno;
      ::close(fd);
      return failure(path, saved);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (limit != kNoReadLimit && bytes.size() > limit) {
    bytes.clear();
    return larger_than(path, limit);
  }
  return Status();
}

uint64_t changes_made_here(const std::string& path) {
  OwnChanges& c = own_changes();
  std::lock_guard lock(c.guard);
  auto found = c.count.find(path);
  return found == c.count.end() ? 0 : found->second;
}

}  // namespace rt
