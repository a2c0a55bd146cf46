#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_parse.h"
#include "runtime/folders.h"
#include "runtime/kept_copy.h"
#include "runtime/lock_limit.h"

namespace ini {

namespace {

// A file as last read: its text parsed once, kept while the file on disk is
// the same (same file, size, change and modification times to the
// nanosecond) and this process has not written it since, so that a start
// reading many keys of KASA.INI reads and parses it once, and still sees at
// once a change made by anybody.
struct Loaded {
  struct stat id {};
  uint64_t own_changes = 0;
  std::string text;   // as the parser reads it (ini_encoding.h)
  std::string bytes;  // as on disk, when they differ from the text
  bool marked = false;
  Document doc;
};

struct Reads {
  std::unordered_map<std::string, std::unique_ptr<Loaded>> files;
  std::unordered_map<std::string, uint64_t> from_disk;  // per path, for times_read()
};

Reads& reads() {
  static Reads r;
  return r;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The file as it is on disk now, parsed; null with the reason when it is
// missing or cannot be read as a settings file (a folder, a FIFO, a device,
// more than rt::kSettingsFileLimit bytes, no permission).
const Loaded* load(const std::string& path, Status* why = nullptr) {
  Reads& r = reads();
  // The identity is taken before the read: a file replaced between the two
  // differs from it at the next look and is read again then.
  auto fresh = std::make_unique<Loaded>();
  fresh->own_changes = rt::changes_made_here(path);
  if (::stat(path.c_str(), &fresh->id) == 0) {
    auto found = r.files.find(path);
    if (found != r.files.end() && same_file(found->second->id, fresh->id) &&
        found->second->own_changes == fresh->own_changes)
      return found->second.get();
  } else if (errno == ENOENT && why == nullptr) {
    r.files.erase(path);  // a missing file reads as empty; nobody asked why
    return nullptr;
  }
  r.files.erase(path);
  ++r.from_disk[path];
  std::string bytes;
  if (Status read = rt::read_file(path, bytes, rt::kSettingsFileLimit); !read.ok()) {
    if (why) *why = std::move(read);
    return nullptr;
  }
  StoredText stored = stored_text(bytes);
  fresh->marked = stored.marked;
  fresh->text = std::move(stored.text);
  if (fresh->text != bytes) fresh->bytes = std::move(bytes);
  fresh->doc = parse(fresh->text);
  return (r.files[path] = std::move(fresh)).get();
}

const Document& document(const std::string& path) {
  static const Document empty;
  const Loaded* loaded = load(path);
  return loaded ? loaded->doc : empty;
}

std::string describe(const std::string& path, const std::string& cause) { return path + ": " + cause; }

// Reads the file's bytes for a change. ok with `exists` false for a missing
// file; an error for a file that is there but cannot be read or written.
Status load_for_write(const std::string& path, std::string& bytes, bool& exists) {
  struct stat st;
  exists = ::stat(path.c_str(), &st) == 0;
  bytes.clear();
  if (!exists) {
    if (errno == ENOENT) return Status::ok_status();
    return Status::io_error(describe(path, std::strerror(errno)));
  }
  // Never a folder, FIFO or device, never a file cut short.
  if (Status read = rt::read_file(path, bytes, rt::kSettingsFileLimit); !read.ok())
    return Status::io_error(read.message());
  // A file without write permission is read-only, for root too.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
    return Status::io_error(describe(path, "the file is read-only"));
  return Status::ok_status();
}

// The lock on the file's folder that one read-modify-write holds from the
// read to the rename, so that changes by several processes (to one file or
// to several in the folder) follow one another and none is lost. The file
// itself cannot carry the lock: each write puts a new file in its place.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;  // no folder: the write fails on its own
    // Another process's change in the same folder is waited for up to the
    // lock limit.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(rt::lock_limit_ms());
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
        busy_ = errno == EWOULDBLOCK;
        return;
      }
      struct timespec pause {
        0, 1000000
      };
      ::nanosleep(&pause, nullptr);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Another process kept the folder's lock for the whole wait.
  bool busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

UnmarkedNotice& unmarked_notice() {
  static UnmarkedNotice notice = nullptr;
  return notice;
}

// Why a marked file cannot be changed key by key: a line of it that could
// not be read would be lost.
std::string unreadable_mark(const std::string& path, const MarkFault& fault) {
  std::string why = path + ": begins with the UTF-8 mark, but line " + std::to_string(fault.line);
  if (fault.letter == 0) return why + " is not UTF-8";
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fault.letter));
  return why + " holds " + code + ", which Windows-1250 lacks";
}

// What an edit does to the text; the whole new text, or nullopt for no change.
using Edit = std::function<std::optional<std::string>(std::string_view)>;

// A change, and where a marked file's bytes were kept before it.
struct Changed {
  Status status;
  std::string copy;
};

// Where a change of the file at `path` goes: the file itself, or for a link
// (a file several registers share) the file the link leads to, changed in
// its own folder so that the link stays and everyone sharing it sees the
// change.
struct Place {
  std::string file;
  bool linked = false;
};

// Place of the change; an error when the link leads nowhere, or passes
// through a link of another user: whoever else can write a folder on the
// way could otherwise point the change at any file this user may replace.
Status place_of(const std::string& path, Place& place) {
  place = {.file = path};
  if (!rt::is_link(path)) return Status::ok_status();
  std::string target;
  const Status followed = rt::real_path_through_trusted_links(path, target);
  if (followed.kind() == Status::Kind::NotFound)
    return Status::not_found(describe(path, "a link to a file that does not exist"));
  if (!followed.ok()) return Status::io_error(followed.message());
  place = {.file = target, .linked = true};
  return Status::ok_status();
}

// The shared file's folder must take the copy and the new file; one without
// write permission is read-only, for root too.
Status folder_writable(const std::string& file) {
  const std::string folder = rt::folder_of(file);
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return Status::io_error(describe(folder, std::strerror(errno)));
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return Status::io_error(describe(folder, "the folder is read-only"));
  if (::access(folder.c_str(), W_OK) == 0) return Status::ok_status();
  return Status::io_error(describe(folder, errno == EACCES ? "the folder is read-only" : std::strerror(errno)));
}

// Shared files this process has changed through a link: each gets one copy
// before the first change, not one per key.
std::unordered_set<std::string>& shared_files_copied() {
  static std::unordered_set<std::string> copied;
  return copied;
}

// Why the last change each file was given failed, by the path as resolved.
std::unordered_map<std::string, Status>& failures() {
  static std::unordered_map<std::string, Status> failed;
  return failed;
}

// Applies the edit to the file's text and writes the result in one piece.
// A missing file is edited only when create is true. A whole new text
// (whole) replaces whatever the file held; an edit of a marked file keeps
// its bytes in a copy first, and is refused when a line of it could not be
// read.
Changed change_at(const std::string& path, bool create, bool whole, const Edit& edit) {
  Changed out;
  Place place;
  if (out.status = place_of(path, place); !out.status.ok()) return out;
  const std::string& target = place.file;
  FolderLock lock(target);
  if (lock.busy()) {
    out.status = Status::io_error(describe(target, "another program keeps changing the folder's settings"));
    return out;
  }
  std::string bytes;
  bool exists = false;
  out.status = load_for_write(target, bytes, exists);
  if (!out.status.ok() || (!exists && !create)) return out;
  const StoredText stored = stored_text(bytes);
  if (stored.fault && !whole) {
    out.status = Status::io_error(unreadable_mark(target, *stored.fault));
    return out;
  }
  std::optional<std::string> changed = edit(stored.marked && whole ? std::string_view(bytes) : stored.text);
  if (!changed) return out;
  if (place.linked && !(out.status = folder_writable(target)).ok()) return out;
  // A marked file is kept before it is stored without its mark; a shared one
  // before this process first changes it. One copy serves both.
  const bool keep_shared = place.linked && !shared_files_copied().contains(target);
  if ((stored.marked && !whole) || keep_shared) {
    if (Status kept = rt::keep_copy(target + ".bak", target, bytes, out.copy); !kept.ok()) {
      out.status = Status::io_error(kept.message());
      return out;
    }
  }
  const Status written =
      place.linked ? rt::write_file_keeping_group(target, *changed) : rt::write_file_atomic(target, *changed);
  if (!written.ok()) {
    out.status = Status::io_error(written.message());
    // Nothing was stored anew: the copy goes, so that failed writes do not
    // pile copies up under the next free names.
    if (!out.copy.empty()) (void)rt::erase_file(out.copy);
    out.copy.clear();
    return out;
  }
  if (keep_shared) shared_files_copied().insert(target);
  // The marked file's notice tells of its copy; a shared file's copy is
  // told by no box (the file was not converted).
  if (!stored.marked || whole) out.copy.clear();
  return out;
}

Changed change(std::string_view file, bool create, bool whole, const Edit& edit) {
  const std::string path = rt::resolve_path(file);
  Changed out = change_at(path, create, whole, edit);
  if (out.status.ok())
    failures().erase(path);
  else
    failures()[path] = out.status;
  return out;
}

// The change's outcome, told to the notice when it stored a marked file
// anew (after the folder's lock is let go: the notice may wait for a person).
Status told(const Changed& changed, std::string_view file) {
  if (changed.status.ok() && !changed.copy.empty() && unmarked_notice())
    unmarked_notice()(rt::resolve_path(file), changed.copy);
  return changed.status;
}

}  // namespace

void set_unmarked_notice(UnmarkedNotice notice) { unmarked_notice() = notice; }

Status last_failure(std::string_view file) {
  auto found = failures().find(rt::resolve_path(file));
  return found == failures().end() ? Status::ok_status() : found->second;
}

Status read_text(std::string_view file, std::string& text) {
  text.clear();
  Status why;
  const Loaded* loaded = load(rt::resolve_path(file), &why);
  if (!loaded) return why;
  text = loaded->text;
  return Status::ok_status();
}

Status read_bytes(std::string_view file, std::string& bytes) {
  bytes.clear();
  Status why;
  const Loaded* loaded = load(rt::resolve_path(file), &why);
  if (!loaded) return why;
  bytes = loaded->bytes.empty() ? loaded->text : loaded->bytes;
  return Status::ok_status();
}

uint64_t times_read(std::string_view file) {
  const Reads& r = reads();
  auto found = r.from_disk.find(rt::resolve_path(file));
  return found == r.from_disk.end() ? 0 : found->second;
}

std::string_view unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key) {
  std::optional<std::string_view> value = find_value(document(rt::resolve_path(file)), section, key);
  if (!value) return std::nullopt;
  return std::string(unquoted(*value));
}

int32_t read_int(std::string_view file, std::string_view section, std::string_view key, int32_t fallback) {
  std::optional<std::string> value = read_value(file, section, key);
  if (!value || value->empty()) return fallback;
  return leading_int(*value);
}

std::vector<std::string> read_section_names(std::string_view file) {
  return section_names(document(rt::resolve_path(file)));
}

std::vector<std::string> read_key_names(std::string_view file, std::string_view section) {
  return key_names(document(rt::resolve_path(file)), section);
}

std::vector<std::string> read_key_lines(std::string_view file, std::string_view section) {
  return key_lines(document(rt::resolve_path(file)), section);
}

Status write_value(std::string_view file, std::string_view section, std::string_view key, std::string_view value) {
  if (!writable_section_name(section))
    return Status::invalid(std::string(file) + ": section name not allowed: " + std::string(section));
  if (!writable_key_name(key))
    return Status::invalid(std::string(file) + ": key name not allowed: " + std::string(key));
  value = writable_value(value);
  return told(change(file, true, false, [&](std::string_view text) { return set_value(text, section, key, value); }),
              file);
}

Status write_text(std::string_view file, std::string_view text) {
  return told(change(file, true, true,
                     [&](std::string_view old) -> std::optional<std::string> {
                       if (old == text && !old.empty()) return std::nullopt;
                       return std::string(text);
                     }),
              file);
}

Status replace_kept(std::string_view file, const std::string& copy_name,
                    const std::function<std::optional<std::string>(std::string_view bytes)>& decide, std::string& copy) {
  copy.clear();
  const std::string path = rt::resolve_path(file);
  Status kept;
  // The edit runs under the folder's lock, after the file was read for the
  // change: its bytes are read once more there, as they are on disk.
  const Changed changed = change(file, false, true, [&](std::string_view) -> std::optional<std::string> {
    std::string bytes;
    if (kept = rt::read_file(path, bytes, rt::kSettingsFileLimit); !kept.ok()) return std::nullopt;
    std::optional<std::string> text = decide(bytes);
    if (text) kept = rt::keep_copy(copy_name, path, bytes, copy);
    if (!kept.ok()) return std::nullopt;
    return text;
  });
  if (!kept.ok()) return Status::io_error(kept.message());
  if (!changed.status.ok() && !copy.empty()) {
    (void)rt::erase_file(copy);  // nothing written: no copy for it
    copy.clear();
  }
  return changed.status;
}

Status delete_key(std::string_view file, std::string_view section, std::string_view key) {
  return told(change(file, false, false, [&](std::string_view text) { return remove_key(text, section, key); }), file);
}

Status erase_section(std::string_view file, std::string_view section) {
  return told(change(file, false, false, [&](std::string_view text) { return remove_section(text, section); }), file);
}

}  // namespace ini
