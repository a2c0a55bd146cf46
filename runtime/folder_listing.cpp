#include "runtime/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "runtime/ascii_case.h"

namespace rt {

namespace {

struct CaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(upper_ascii(c))) * 1099511628211ull;
    return h;
  }
};

struct CaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return equal_ignoring_case(a, b); }
};

struct Listing {
  std::unordered_set<std::string, CaseHash, CaseEqual> names;
  timespec changed{};                    // the folder's change time the names account for
};

// A folder by its identity, however it is spelled; its birth time tells a
// folder made again under a number a removed one had.
struct FolderKey {
  uint32_t dev_major, dev_minor;
  uint64_t ino;
  int64_t born_s;
  uint32_t born_ns;
  bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
  size_t operator()(const FolderKey& k) const { return std::hash<uint64_t>()(k.ino) * 31 + k.dev_minor; }
};

// What a look-up needs to know of a folder.
struct FolderState {
  FolderKey key;
  timespec changed;
};

// False when dir is not a folder.
bool folder_state(const std::string& dir, FolderState& out) {
  struct statx sx {};
  if (::statx(AT_FDCWD, dir.empty() ? "." : dir.c_str(), 0, STATX_TYPE | STATX_INO | STATX_MTIME | STATX_BTIME, &sx) !=
          0 ||
      !S_ISDIR(sx.stx_mode))
    return false;
  const bool born = (sx.stx_mask & STATX_BTIME) != 0;
  out.key = {sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, born ? sx.stx_btime.tv_sec : 0,
             born ? sx.stx_btime.tv_nsec : 0};
  out.changed = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
  return true;
}

std::mutex& guard() {
  static std::mutex m;
  return m;
}

std::unordered_map<FolderKey, Listing, FolderKeyHash>& listings() {
  static std::unordered_map<FolderKey, Listing, FolderKeyHash> map;
  // A child process made by fork() lists for itself (it sweeps as a program
  // of its own would).
  static const bool once = [] { return ::pthread_atfork(nullptr, nullptr, [] { listings().clear(); }) == 0; }();
  (void)once;
  return map;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string in_folder(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  return dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
}

// Reads the names of dir into listing; st is the folder's state taken
// before, so a change made while it is read shows as a change later.
std::atomic<uint64_t> g_listings{0};

void read_names(const std::string& dir, const FolderState& st, Listing& listing) {
  g_listings.fetch_add(1, std::memory_order_relaxed);
  listing.names.clear();
  listing.changed = st.changed;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    listing.names.emplace(name);
  }
  ::closedir(d);
}

// The listing of dir, made on first use; null when dir is not a folder.
// REQUIRES: guard() held.
Listing* listing_of(const std::string& dir, FolderState& st) {
  if (!folder_state(dir, st)) return nullptr;
  auto [it, fresh] = listings().try_emplace(st.key);
  if (fresh) read_names(dir, st, it->second);
  return &it->second;
}

// The listing of dir if it has one. REQUIRES: guard() held.
Listing* known_listing(const std::string& dir, FolderState& st) {
  if (!folder_state(dir, st)) return nullptr;
  auto it = listings().find(st.key);
  return it == listings().end() ? nullptr : &it->second;
}

// Folder and name of a path.
std::pair<std::string, std::string> split(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::string find_ignoring_case(const std::string& dir, std::string_view name) {
  // Names are nearly always all capitals or all small letters: two probes
  // that see every program's files as they are now.
  for (bool capitals : {true, false}) {
    std::string spelled(name);
    for (char& c : spelled) c = capitals ? upper_ascii(c) : lower_ascii(c);
    if (spelled != name && exists(in_folder(dir, spelled))) return spelled;
  }
  std::lock_guard lock(guard());
  FolderState st{};
  Listing* listing = listing_of(dir, st);
  if (!listing) return {};
  for (bool listed_again = false;; listed_again = true) {
    if (auto it = listing->names.find(name); it != listing->names.end()) {
      if (exists(in_folder(dir, *it))) return *it;
      listing->names.erase(it);  // removed by another program since
    }
    if (listed_again || same_time(st.changed, listing->changed)) return {};
    read_names(dir, st, *listing);
  }
}

uint64_t folder_listings() { return g_listings.load(std::memory_order_relaxed); }

void note_created(const std::string& path) {
  std::lock_guard lock(guard());
  auto [dir, name] = split(path);
  FolderState st{};
  if (Listing* listing = known_listing(dir, st)) {
    listing->names.emplace(name);
    listing->changed = st.changed;
  }
}

void note_removed(const std::string& path) {
  std::lock_guard lock(guard());
  auto [dir, name] = split(path);
  FolderState st{};
  if (Listing* listing = known_listing(dir, st)) {
    // Only this spelling went; another file may differ from it in case only.
    if (auto found = listing->names.find(name); found != listing->names.end() && *found == name)
      listing->names.erase(found);
    listing->changed = st.changed;
  }
}

}  // namespace rt
