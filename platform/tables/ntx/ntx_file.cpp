#include "platform/tables/ntx/ntx_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/tables/dbf/file_lock.h"
#include "platform/tables/file_io.h"
#include "platform/tables/ntx/change_log.h"
#include "platform/tables/ntx/ntx_build.h"
#include "runtime/folders.h"

namespace tables::ntx {

using namespace ntx::format;

namespace {

// Deeper than any real tree (two entries per page, 2^32 entries): a loop in a
// damaged file ends here.
constexpr int kMaxDepth = 40;
// Past this many cached pages the cache is emptied between operations.
constexpr size_t kMaxCachedPages = 16384;
// How long an update or a read waits for another program's index lock, as
// long as an append waits for the table's header lock.
constexpr int kIndexLockTimeoutMs = 5000;

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int sign(int c) { return (c > 0) - (c < 0); }

std::function<void(std::string_view)>& crash_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

// Whether a descent that took path reaches offset a second time: a damaged
// file whose child points back up would send it round for ever.
template <typename Steps>
bool on_path(const Steps& path, uint32_t offset) {
  for (const auto& s : path)
    if (s.page == offset) return true;
  return false;
}

}  // namespace

void set_update_crash_hook(std::function<void(std::string_view stage)> hook) { crash_hook() = std::move(hook); }

void update_crash_point(std::string_view stage) {
  if (crash_hook()) crash_hook()(stage);
}

// Holds the index read lock for one cursor operation of a shared open (one
// that holds the write lock for a change needs none).
class NtxFile::ReadScope {
 public:
  explicit ReadScope(NtxFile& f)
      : f_(f), needed_(!f.options_.exclusive && !f.holding_), status_(needed_ ? f.lock(false) : Status()) {}
  ~ReadScope() {
    if (needed_ && status_.ok()) f_.unlock();
  }
  // Ok when the file may be read: locked, or no lock is needed; else why not.
  const Status& status() const { return status_; }

 private:
  NtxFile& f_;
  bool needed_;
  Status status_;
};

NtxFile::~NtxFile() { close(); }

void NtxFile::close() {
  // A mark that cannot be cleared here makes the next open build the index
  // again: nothing is lost by it.
  if (fd_ >= 0 && marked_ && !torn_ && !holding_) (void)write_mark(false);
  holding_ = session_lock_ = marked_ = torn_ = interrupted_ = false;
  if (map_) ::munmap(const_cast<unsigned char*>(map_), kPageSize);
  map_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_path_.clear();
  cache_.clear();
  dirty_.clear();
  path_.clear();
  cur_key_.clear();
  cur_recno_ = 0;
  bof_ = false;
  error_ = Status();
  expr_ = KeyExpr();
}

void NtxFile::fail(Status s) {
  if (error_.ok()) error_ = std::move(s);
}

// ---- Opening ----

Status NtxFile::create(const std::string& path, const KeyExpr& expr, bool descending, bool unique,
                       std::vector<std::pair<std::string, uint32_t>> entries, NtxOpenOptions options) {
  close();
  std::string name = base_name(path);
  if (expr.length() < 1 || expr.length() > kMaxKeyLength)
    return Status::invalid(name + ": key length " + std::to_string(expr.length()) + " out of 1.." +
                           std::to_string(kMaxKeyLength));
  if (expr.text().size() >= static_cast<size_t>(kExprBytes))
    return Status::invalid(name + ": key expression longer than " + std::to_string(kExprBytes - 1) + " bytes");
  NtxBuildParams params{expr.text(), expr.length(), expr.decimals(), descending, unique, options.table_generation};
  std::string image = build_ntx_image(params, std::move(entries));
  if (!rt::write_file_atomic(path, image).ok())
    return Status::io_error(name + ": cannot write the index: " + std::strerror(errno));
  bool interrupted = false;
  Status s = open_file(path, options, interrupted);
  if (s.ok()) expr_ = expr;
  return s;
}

Status NtxFile::open(const std::string& path, const std::vector<KeyField>& fields, NtxOpenOptions options) {
  close();
  bool interrupted = false;
  Status s = open_file(path, options, interrupted);
  if (!s.ok() && interrupted && options.exclusive && !options.read_only && options.rebuild_from)
    return rebuild(path, fields, options);
  if (!s.ok()) return s;
  const char* text = header_ + kOffExpr;
  std::string expr_text(text, strnlen(text, kExprBytes));
  KeyExpr e;
  s = KeyExpr::compile(expr_text, fields, e);
  if (s.ok() && e.length() != geometry_.key_length)
    s = Status::invalid("key expression \"" + expr_text + "\" gives keys of " + std::to_string(e.length()) +
                        " bytes, the index holds " + std::to_string(geometry_.key_length));
  if (!s.ok()) {
    std::string msg = base_name(path) + ": " + s.message();
    close();
    return Status::invalid(msg);
  }
  uint64_t built_for = table_generation(header_);
  if (built_for && options.table_generation && built_for != options.table_generation) {
    std::string msg = base_name(path) +
                      ": not built for the table as it is now (rewritten since, or another table's index); "
                      "the index must be built again";
    close();
    return Status::corruption(msg);
  }
  expr_ = std::move(e);
  return Status();
}

// Builds an index found interrupted again, from its header's definition and
// the entries the table gives for it.
Status NtxFile::rebuild(const std::string& path, const std::vector<KeyField>& fields, const NtxOpenOptions& options) {
  std::string name = base_name(path);
  char h[kPageSize];
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  bool read = fd >= 0 && tables::read_at(fd, h, kPageSize, 0);
  if (fd >= 0) ::close(fd);
  if (!read) return Status::io_error(name + ": cannot read the header: " + std::strerror(errno));
  std::string expr_text(h + kOffExpr, strnlen(h + kOffExpr, kExprBytes));
  KeyExpr e;
  if (Status s = KeyExpr::compile(expr_text, fields, e); !s.ok()) return Status::invalid(name + ": " + s.message());
  std::vector<std::pair<std::string, uint32_t>> entries;
  if (Status s = options.rebuild_from(e, entries); !s.ok()) return s;
  return create(path, e, h[kOffDescending] == 1, h[kOffUnique] != 0, std::move(entries), options);
}

Status NtxFile::interrupted_status() const {
  return Status::corruption(base_name(file_path_) +
                            ": an update of the index was interrupted (the program making it ended or could not "
                            "finish it); the index must be built again");
}

Status NtxFile::open_file(const std::string& path, NtxOpenOptions options, bool& interrupted) {
  std::string name = base_name(path);
  int fd = ::open(path.c_str(), (options.read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Status::not_found(name + ": no such file");
    if (!options.read_only && (errno == EACCES || errno == EROFS || errno == EPERM))
      return Status::io_error(name + ": cannot be written (" + std::strerror(errno) +
                              "); a table opened for writing needs its indexes writable");
    return Status::io_error(name + ": cannot open: " + std::strerror(errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return Status::io_error(name + ": " + std::strerror(errno));
  }
  // Refused for root too: whoever made the file read-only meant it.
  if (!options.read_only && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ::close(fd);
    return Status::io_error(name + ": the file is read-only; a table opened for writing needs its indexes writable");
  }
  file_id_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  fd_ = fd;
  file_path_ = path;
  options_ = options;
  Status s;
  {
    ReadScope scope(*this);
    s = scope.status().ok() ? read_header(interrupted) : scope.status();
  }
  if (!s.ok()) {
    close();
    return s;
  }
  if (!options_.exclusive) {
    void* map = ::mmap(nullptr, kPageSize, PROT_READ, MAP_SHARED, fd_, 0);
    map_ = map == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(map);
  }
  return s;
}

Status NtxFile::read_header(bool& interrupted) {
  std::string name = base_name(file_path_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::io_error(name + ": " + std::strerror(errno));
  if (st.st_size < static_cast<off_t>(2 * kPageSize) || !tables::read_at(fd_, header_, kPageSize, 0))
    return Status::corruption(name + ": too short to be an NTX index");
  file_end_ = static_cast<uint64_t>(st.st_size) / kPageSize * kPageSize;

  const char* h = header_;
  uint16_t sig = get16(h + kOffSignature);
  if (sig != kSignature) {
    if ((sig & 0xFF) == 7 || (sig & 0xFF) == 0x0E || (sig & 0xFF) == 0x0F)
      return Status::invalid(name + ": a conditional or partial index (signature " + std::to_string(sig) +
                             ") is not supported");
    return Status::corruption(name + ": not an NTX index (signature " + std::to_string(sig) + ")");
  }
  int klen = get16(h + kOffKeyLength);
  int isz = get16(h + kOffItemSize);
  int max = get16(h + kOffMaxItems);
  int half = get16(h + kOffHalf);
  if (klen < 1 || klen > kMaxKeyLength)
    return Status::corruption(name + ": key length " + std::to_string(klen) + " out of 1.." +
                              std::to_string(kMaxKeyLength));
  if (isz != klen + 8)
    return Status::corruption(name + ": item size " + std::to_string(isz) + " does not fit key length " +
                              std::to_string(klen));
  if (max < 2 || 2 + (max + 1) * (klen + 10) > static_cast<int>(kPageSize) || half < 1 || half > max)
    return Status::corruption(name + ": " + std::to_string(max) + " items per page (half " + std::to_string(half) +
                              ") do not fit a page with key length " + std::to_string(klen));
  geometry_ = Geometry{klen, max};
  half_ = max / 2;
  descending_ = h[kOffDescending] == 1;
  unique_ = h[kOffUnique] != 0;
  version_ = get16(h + kOffVersion);
  root_ = get32(h + kOffRoot);
  free_ = get32(h + kOffFree);
  if (root_ < kPageSize || root_ % kPageSize || root_ + kPageSize > file_end_)
    return Status::corruption(name + ": root page offset " + std::to_string(root_) + " outside the file");
  if (free_ % kPageSize || free_ + kPageSize > file_end_) free_ = 0;
  if (free_ && !looks_free(free_))
    return Status::corruption(name + ": the first free page (at " + std::to_string(free_) + ") holds entries");
  if (update_marked(h)) {
    // A shared open reads the header under the read lock, so no writer is
    // at work; an exclusive one asks the lock.
    if (options_.exclusive) {
      if (!dbf::try_lock(fd_, kIndexLockOffset, 1, dbf::LockMode::Read))
        return Status::locked(name + ": being changed by another program");
      dbf::unlock(fd_, kIndexLockOffset, 1);
    }
    interrupted = true;
    return interrupted_status();
  }
  return Status();
}

// Whether the page at offset may be a free one: not the root, and not a page
// of entries (a free page written here starts with the next free page's
// offset, whose low half is 0 or at least 1024, never an item count).
bool NtxFile::looks_free(uint32_t offset) {
  if (offset == root_) return false;
  char b[4];
  if (!tables::read_at(fd_, b, sizeof b, offset)) return true;  // the page's own read will say
  int n = get16(b), first = get16(b + 2);
  return n < 1 || n > geometry_.max_items || first < geometry_.slots_start() ||
         first + geometry_.item_size() > static_cast<int>(kPageSize);
}

bool ntx_belongs_to(const std::string& path, uint64_t generation) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char h[kPageSize];
  bool read = tables::read_at(fd, h, kPageSize, 0);
  // A mark with no writer holding the lock is an interrupted update; a
  // writer at work is asked nothing: opening the index will tell.
  bool interrupted = false;
  if (read && update_marked(h) && dbf::try_lock(fd, kIndexLockOffset, 1, dbf::LockMode::Read)) {
    interrupted = read_at(fd, h, kPageSize, 0) && update_marked(h);
    dbf::unlock(fd, kIndexLockOffset, 1);
  }
  ::close(fd);
  if (!read) return true;  // no header to tell; opening it will say what is wrong
  if (interrupted) return false;
  uint64_t built_for = ntx::format::table_generation(h);
  return !built_for || !generation || built_for == generation;
}

// ---- Following other programs ----

Status NtxFile::lock(bool write) {
  return dbf::wait_lock(fd_, kIndexLockOffset, 1, write ? dbf::LockMode::Write : dbf::LockMode::Read,
                        kIndexLockTimeoutMs, base_name(file_path_));
}

void NtxFile::unlock() { dbf::unlock(fd_, kIndexLockOffset, 1); }

bool NtxFile::changed_elsewhere() const { return map_ && mapped_version() != version_; }

// Under the lock: takes over another program's change, if there was one.
// Only the pages the change log names are read again, or every page when the
// log cannot tell.
bool NtxFile::refresh() {
  if (options_.exclusive) return false;
  char h[kChangeLogEnd];
  if (map_) {
    std::memcpy(h, map_, sizeof h);
  } else if (!tables::read_at(fd_, h, sizeof h, 0)) {
    return false;
  }
  if (update_marked(h)) {
    interrupted_ = true;
    return false;
  }
  uint16_t version = get16(h + kOffVersion);
  uint32_t root = get32(h + kOffRoot);
  uint32_t free_page = get32(h + kOffFree);
  if (version == version_ && root == root_ && free_page == free_) return false;
  if (auto changed = changes_since(h, version_, version)) {
    for (uint32_t offset : *changed) cache_.erase(offset);
  } else {
    ++generation_;
  }
  take_header(h);
  struct stat st;
  if (::fstat(fd_, &st) == 0) file_end_ = static_cast<uint64_t>(st.st_size) / kPageSize * kPageSize;
  free_ = (free_ % kPageSize || free_ + kPageSize > file_end_) ? 0 : free_;
  return true;
}

// The header's changing part, from bytes read from the file.
void NtxFile::take_header(const char* h) {
  std::memcpy(header_, h, kOffItemSize);  // version, root, first free page
  std::memcpy(header_ + kOffChangeLog, h + kOffChangeLog, kChangeLogEnd - kOffChangeLog);
  version_ = get16(h + kOffVersion);
  root_ = get32(h + kOffRoot);
  free_ = get32(h + kOffFree);
}

void NtxFile::trim_cache() {
  if (cache_.size() > kMaxCachedPages) cache_.clear();
}

// ---- Pages ----

NtxFile::Page* NtxFile::page(uint32_t offset) {
  auto it = cache_.find(offset);
  if (it != cache_.end() && it->second->generation == generation_) return it->second.get();
  if (cached_only_) {
    missed_ = true;
    return nullptr;
  }
  std::string name = base_name(file_path_);
  // A page read before another program's change is read again.
  std::unique_ptr<Page> p;
  if (it != cache_.end()) {
    p = std::move(it->second);
    cache_.erase(it);
  }
  if (offset < kPageSize || offset % kPageSize || offset + kPageSize > file_end_) {
    fail(Status::corruption(name + ": page offset " + std::to_string(offset) + " outside the file"));
    return nullptr;
  }
  if (!p) p = std::make_unique<Page>();
  if (!tables::read_at(fd_, p->bytes, kPageSize, offset)) {
    fail(Status::io_error(name + ": cannot read page at " + std::to_string(offset)));
    return nullptr;
  }
  int n = get16(p->bytes);
  if (n > geometry_.max_items) {
    fail(Status::corruption(name + ": page at " + std::to_string(offset) + " holds " + std::to_string(n) +
                            " items, at most " + std::to_string(geometry_.max_items) + " fit"));
    return nullptr;
  }
  // Bring the page to canonical form: slot i at its fixed place.
  bool canonical = true;
  for (int i = 0; i <= n && canonical; ++i) canonical = get16(p->bytes + 2 + 2 * i) == geometry_.slot(i);
  if (!canonical) {
    Page fixed;
    init_page(fixed.bytes, geometry_);
    put16(fixed.bytes, static_cast<uint16_t>(n));
    for (int i = 0; i <= n; ++i) {
      int from = get16(p->bytes + 2 + 2 * i);
      if (from < 2 || from + geometry_.item_size() > static_cast<int>(kPageSize)) {
        fail(Status::corruption(name + ": page at " + std::to_string(offset) + " has an item outside the page"));
        return nullptr;
      }
      std::memcpy(fixed.bytes + geometry_.slot(i), p->bytes + from, static_cast<size_t>(geometry_.item_size()));
    }
    *p = fixed;
  }
  // A leaf has no children at all, an inner page one for every slot up to
  // the count: a page with some missing would hide the entries below them.
  PageView v(p->bytes, geometry_);
  for (int i = 1; i <= n; ++i) {
    if ((v.child(i) == 0) != v.leaf()) {
      fail(Status::corruption(name + ": page at " + std::to_string(offset) + " has child " + std::to_string(i) +
                              (v.leaf() ? " in a leaf" : " missing")));
      return nullptr;
    }
  }
  p->generation = generation_;
  Page* raw = p.get();
  cache_.emplace(offset, std::move(p));
  return raw;
}

int NtxFile::compare(const char* a, uint32_t ra, const char* b, uint32_t rb) const {
  int c = sign(std::memcmp(a, b, static_cast<size_t>(geometry_.key_length)));
  if (c == 0) c = (ra > rb) - (ra < rb);
  return descending_ ? -c : c;
}

int NtxFile::compare_prefix(const char* entry, std::string_view key) const {
  int c = sign(std::memcmp(entry, key.data(), key.size()));
  return descending_ ? -c : c;
}

Status NtxFile::loop_at(uint32_t offset) const {
  return Status::corruption(base_name(file_path_) + ": page at " + std::to_string(offset) +
                            " is reached again below itself (a loop in the tree)");
}

// ---- Cursor ----

void NtxFile::set_current() {
  if (path_.empty()) {
    cur_key_.clear();
    cur_recno_ = 0;
    return;
  }
  Page* p = page(path_.back().page);
  if (!p) {
    path_.clear();
    cur_key_.clear();
    cur_recno_ = 0;
    return;
  }
  PageView v = view(p);
  cur_key_.assign(v.key(path_.back().index), static_cast<size_t>(geometry_.key_length));
  cur_recno_ = v.recno(path_.back().index);
}

// Walks from `offset` down to the leftmost or rightmost entry below it,
// appending the steps to path_. False (path_ cleared) when there is none.
bool NtxFile::descend_to(uint32_t offset, bool leftmost) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (on_path(path_, offset)) {
      fail(loop_at(offset));
      break;
    }
    Page* p = page(offset);
    if (!p) break;
    PageView v = view(p);
    int n = v.count();
    if (v.leaf()) {
      if (n == 0) break;
      path_.push_back({offset, leftmost ? 0 : n - 1});
      return true;
    }
    int i = leftmost ? 0 : n;
    path_.push_back({offset, i});
    offset = v.child(i);
    if (depth + 1 == kMaxDepth) fail(Status::corruption(base_name(file_path_) + ": tree too deep"));
  }
  path_.clear();
  return false;
}

// Positions at the first entry, in index order, not before the target: the
// key prefix `key` when prefix_only, else the entry (key, recno).
bool NtxFile::locate(std::string_view key, uint32_t recno, bool prefix_only, bool& exact) {
  exact = false;
  path_.clear();
  uint32_t offset = root_;
  for (int depth = 0;; ++depth) {
    if (on_path(path_, offset)) fail(loop_at(offset));
    Page* p = depth < kMaxDepth && error_.ok() ? page(offset) : nullptr;
    if (!p) {
      if (depth >= kMaxDepth) fail(Status::corruption(base_name(file_path_) + ": tree too deep"));
      path_.clear();
      return false;
    }
    PageView v = view(p);
    int lo = 0, hi = v.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = prefix_only ? compare_prefix(v.key(mid), key) : compare(v.key(mid), v.recno(mid), key.data(), recno);
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path_.push_back({offset, lo});
    if (v.leaf()) break;
    offset = v.child(lo);
  }
  // Past the end of the leaf: the entry is the nearest ancestor's.
  while (!path_.empty()) {
    Page* p = page(path_.back().page);
    if (!p) {
      path_.clear();
      return false;
    }
    if (path_.back().index < view(p).count()) break;
    path_.pop_back();
  }
  if (path_.empty()) return false;
  PageView v = view(page(path_.back().page));
  int i = path_.back().index;
  exact = prefix_only ? compare_prefix(v.key(i), key) == 0 : compare(v.key(i), v.recno(i), key.data(), recno) == 0;
  return true;
}

bool NtxFile::step_next() {
  Step& s = path_.back();
  Page* p = page(s.page);
  if (!p) return false;
  PageView v = view(p);
  if (!v.leaf()) {
    s.index += 1;
    return descend_to(v.child(s.index), true);
  }
  if (s.index + 1 < v.count()) {
    s.index += 1;
    return true;
  }
  path_.pop_back();
  while (!path_.empty()) {
    Page* up = page(path_.back().page);
    if (!up) return false;
    if (path_.back().index < view(up).count()) return true;
    path_.pop_back();
  }
  return false;
}

bool NtxFile::step_prev() {
  Step& s = path_.back();
  Page* p = page(s.page);
  if (!p) return false;
  PageView v = view(p);
  if (!v.leaf()) return descend_to(v.child(s.index), false);
  if (s.index > 0) {
    s.index -= 1;
    return true;
  }
  path_.pop_back();
  while (!path_.empty()) {
    if (path_.back().index > 0) {
      path_.back().index -= 1;
      return true;
    }
    path_.pop_back();
  }
  return false;
}

// A move of a shared open runs first on the cached pages alone, while the
// version in the mapped header shows that nobody changed the file: no system
// call then. When it needs a page from disk, or the file changed, it runs
// again under the read lock, after the cache was checked against the header
// and the cursor found its entry again. Pages are thus read from disk only
// under the lock, and cached pages are used only while they are current.
bool NtxFile::move(Move m, std::string_view key, uint32_t recno) {
  if (fd_ < 0) return false;
  if (torn_ || interrupted_) {
    error_ = interrupted_status();
    path_.clear();
    set_current();
    return false;
  }
  if (options_.exclusive || holding_) {
    error_ = Status();
    trim_cache();
    return do_move(m, key, recno, false);
  }
  if (map_ && mapped_version() == version_) {
    std::vector<Step> path = path_;
    std::string cur_key = cur_key_;
    uint32_t cur_recno = cur_recno_;
    bool bof = bof_;
    cached_only_ = true;
    missed_ = false;
    bool ok = do_move(m, key, recno, false);
    cached_only_ = false;
    if (!missed_) return ok;
    path_ = std::move(path);
    cur_key_ = std::move(cur_key);
    cur_recno_ = cur_recno;
    bof_ = bof;
  }
  ReadScope scope(*this);
  error_ = Status();
  if (!scope.status().ok()) {
    fail(scope.status());
    path_.clear();
    set_current();
    return false;
  }
  bool relocated = false;
  bool changed = refresh();
  if (interrupted_) {
    fail(interrupted_status());
    path_.clear();
    set_current();
    return false;
  }
  if (changed && !path_.empty()) {
    bool exact;
    std::string k = cur_key_;
    locate(k, cur_recno_, false, exact);
    relocated = !exact;
  }
  trim_cache();
  return do_move(m, key, recno, relocated);
}

// relocated: the current entry was gone after another program's change and
// the cursor is on the entry after it.
bool NtxFile::do_move(Move m, std::string_view key, uint32_t recno, bool relocated) {
  bool ok = false;
  switch (m) {
    case Move::First:
    case Move::Last:
      path_.clear();
      ok = descend_to(root_, m == Move::First);
      bof_ = !ok;
      break;
    case Move::Next:
      bof_ = false;
      if (!path_.empty() && !relocated && !step_next()) path_.clear();
      ok = !path_.empty();
      break;
    case Move::Prev:
      if (path_.empty()) {  // from eof: the last entry
        ok = descend_to(root_, false);
        bof_ = !ok;
        break;
      } else {
        std::vector<Step> here = path_;
        ok = step_prev();
        if (!ok) path_ = std::move(here);  // before the first entry: stay on it
        bof_ = !ok;
      }
      break;
    case Move::Seek:
      locate(key, 0, true, ok);
      bof_ = false;
      break;
    case Move::SeekEntry:
      locate(key, recno, false, ok);
      bof_ = false;
      break;
  }
  set_current();
  return ok;
}

uint16_t NtxFile::mapped_version() const {
  const volatile unsigned char* m = map_;
  return static_cast<uint16_t>(m[kOffVersion] | (m[kOffVersion + 1] << 8));
}

bool NtxFile::first() { return move(Move::First, {}, 0); }
bool NtxFile::last() { return move(Move::Last, {}, 0); }
bool NtxFile::next() { return !path_.empty() && move(Move::Next, {}, 0); }
bool NtxFile::prev() { return move(Move::Prev, {}, 0); }

bool NtxFile::seek(std::string_view key) {
  if (key.size() > static_cast<size_t>(geometry_.key_length)) key = key.substr(0, geometry_.key_length);
  return move(Move::Seek, key, 0);
}

bool NtxFile::seek_entry(std::string_view key, uint32_t recno) {
  std::string k(key);
  k.resize(static_cast<size_t>(geometry_.key_length), ' ');
  return move(Move::SeekEntry, k, recno);
}

std::string_view NtxFile::key() const { return cur_key_; }
uint32_t NtxFile::recno() const { return cur_recno_; }

// ---- Updates ----

Status NtxFile::insert(std::string_view key, uint32_t recno) { return update(true, key, recno); }
Status NtxFile::erase(std::string_view key, uint32_t recno) { return update(false, key, recno); }

Status NtxFile::update(bool is_insert, std::string_view key, uint32_t recno) {
  std::string name = base_name(file_path_);
  if (fd_ < 0) return Status::invalid("index not open");
  if (options_.read_only) return Status::invalid(name + ": opened read-only");
  std::string k(key);
  k.resize(static_cast<size_t>(geometry_.key_length), ' ');
  bool on_entry = !path_.empty();

  // An update on its own is a change of one update.
  const bool alone = !holding_;
  if (alone) {
    if (Status st = hold(); !st.ok()) return st;
  }
  trim_cache();
  error_ = Status();
  dirty_.clear();
  const uint64_t old_end = file_end_;
  Status s = is_insert ? insert_entry(k, recno) : erase_entry(k, recno);
  if (s.ok() && !dirty_.empty()) s = write_back(old_end, alone);
  if (!s.ok() && !dirty_.empty()) {
    // Pages in memory may be half changed: read everything again.
    dirty_.clear();
    cache_.clear();
    file_end_ = old_end;
    char h[kChangeLogEnd];
    if (tables::read_at(fd_, h, sizeof h, 0)) take_header(h);
  }
  // The cursor finds its entry again while the lock still keeps the pages
  // as they are.
  if (on_entry) {
    bool exact;
    std::string cur = cur_key_;
    locate(cur, cur_recno_, false, exact);
  } else {
    path_.clear();
  }
  set_current();
  if (alone) s.also(release());
  return s;
}

Status NtxFile::hold() {
  if (fd_ < 0) return Status::invalid("index not open");
  if (options_.read_only) return Status::invalid(base_name(file_path_) + ": opened read-only");
  if (torn_ || interrupted_) return interrupted_status();
  if (options_.exclusive) {
    if (!session_lock_) {
      if (Status st = lock(true); !st.ok()) return st;
      session_lock_ = true;
    }
  } else {
    if (Status st = lock(true); !st.ok()) return st;
    refresh();
    if (interrupted_) {
      unlock();
      return interrupted_status();
    }
  }
  // Marked before anything of the change is written, the record included.
  if (!marked_) {
    if (Status st = write_mark(true); !st.ok()) {
      if (!options_.exclusive) unlock();
      return st;
    }
    update_crash_point("marked");
  }
  holding_ = true;
  return Status();
}

Status NtxFile::release(bool sound) {
  if (!holding_) return Status();
  holding_ = false;
  if (!sound) torn_ = true;
  if (options_.exclusive) return Status();  // the mark stays until flush() or close()
  Status s = marked_ && !torn_ ? write_mark(false) : Status();
  unlock();
  return s;
}

Status NtxFile::write_mark(bool on) {
  char bytes[sizeof kUpdateMark] = {};
  if (on) std::memcpy(bytes, kUpdateMark, sizeof bytes);
  if (!tables::write_at(fd_, bytes, sizeof bytes, kOffUpdateMark))
    return Status::io_error(base_name(file_path_) + ": cannot write the header: " + std::strerror(errno));
  std::memcpy(header_ + kOffUpdateMark, bytes, sizeof bytes);
  marked_ = on;
  return Status();
}

Status NtxFile::insert_entry(const std::string& key, uint32_t recno) {
  bool exact;
  if (unique_ && locate(key, 0, true, exact) && exact) return Status();
  std::vector<Step> path;
  uint32_t offset = root_;
  for (int depth = 0;; ++depth) {
    if (on_path(path, offset)) return loop_at(offset);
    Page* p = depth < kMaxDepth ? page(offset) : nullptr;
    if (!p) return error_.ok() ? Status::corruption(base_name(file_path_) + ": tree too deep") : error_;
    PageView v = view(p);
    int lo = 0, hi = v.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = compare(v.key(mid), v.recno(mid), key.data(), recno);
      if (c == 0) return Status();  // there already
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path.push_back({offset, lo});
    if (v.leaf()) break;
    offset = v.child(lo);
  }
  return insert_up(path, key, recno, 0);
}

// Puts entry (key, recno) at path.back() (page, index); the page that was the
// child at index keeps the entries before it and `right` (0 in a leaf) becomes
// the child after it. A full page splits in two halves and its middle entry
// goes one level up in the same way.
Status NtxFile::insert_up(std::vector<Step>& path, std::string key, uint32_t recno, uint32_t right) {
  const size_t klen = static_cast<size_t>(geometry_.key_length);
  while (true) {
    Step at = path.back();
    path.pop_back();
    Page* p = page(at.page);
    if (!p) return error_;
    PageView v = view(p);
    int n = v.count();
    int i = at.index;
    mark(at.page);
    if (n < geometry_.max_items) {
      v.open_slot(i);
      v.set_recno(i, recno);
      v.set_key(i, key.data());
      v.set_child(i + 1, right);
      return Status();
    }

    // Split: the n + 1 entries and n + 2 children in order.
    std::vector<uint32_t> children, recnos;
    std::string keys;
    keys.reserve((static_cast<size_t>(n) + 1) * klen);
    for (int j = 0; j <= n; ++j) {
      children.push_back(v.child(j));
      if (j == i) {
        recnos.push_back(recno);
        keys.append(key);
        children.push_back(right);
      }
      if (j < n) {
        recnos.push_back(v.recno(j));
        keys.append(v.key(j), klen);
      }
    }
    const int h = n / 2;  // entries kept left; entry h goes up
    uint32_t right_off = allocate_page();
    Page* rp = page(right_off);
    p = page(at.page);
    if (!rp || !p) return error_;
    PageView left(p->bytes, geometry_), rv(rp->bytes, geometry_);
    init_page(p->bytes, geometry_);
    left.set_count(h);
    for (int j = 0; j < h; ++j) {
      left.set_child(j, children[static_cast<size_t>(j)]);
      left.set_recno(j, recnos[static_cast<size_t>(j)]);
      left.set_key(j, keys.data() + static_cast<size_t>(j) * klen);
    }
    left.set_child(h, children[static_cast<size_t>(h)]);
    rv.set_count(n - h);
    for (int j = h + 1; j <= n; ++j) {
      int t = j - h - 1;
      rv.set_child(t, children[static_cast<size_t>(j)]);
      rv.set_recno(t, recnos[static_cast<size_t>(j)]);
      rv.set_key(t, keys.data() + static_cast<size_t>(j) * klen);
    }
    rv.set_child(n - h, children[static_cast<size_t>(n) + 1]);
    mark(right_off);

    key.assign(keys.data() + static_cast<size_t>(h) * klen, klen);
    recno = recnos[static_cast<size_t>(h)];
    right = right_off;
    if (path.empty()) {
      // The root split: a new root above the two halves.
      uint32_t root_off = allocate_page();
      Page* r = page(root_off);
      if (!r) return error_;
      PageView nr(r->bytes, geometry_);
      nr.set_count(1);
      nr.set_child(0, at.page);
      nr.set_recno(0, recno);
      nr.set_key(0, key.data());
      nr.set_child(1, right);
      mark(root_off);
      root_ = root_off;
      return Status();
    }
  }
}

Status NtxFile::erase_entry(const std::string& key, uint32_t recno) {
  std::string name = base_name(file_path_);
  std::vector<Step> path;
  uint32_t offset = root_;
  int found = -1;
  for (int depth = 0;; ++depth) {
    if (on_path(path, offset)) return loop_at(offset);
    Page* p = depth < kMaxDepth ? page(offset) : nullptr;
    if (!p) return error_.ok() ? Status::corruption(name + ": tree too deep") : error_;
    PageView v = view(p);
    int lo = 0, hi = v.count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (compare(v.key(mid), v.recno(mid), key.data(), recno) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    path.push_back({offset, lo});
    if (lo < v.count() && compare(v.key(lo), v.recno(lo), key.data(), recno) == 0) {
      found = static_cast<int>(path.size()) - 1;
      break;
    }
    if (v.leaf()) break;
    offset = v.child(lo);
  }
  if (found < 0) {
    if (unique_) return Status();
    return Status::not_found(name + ": no entry \"" + key + "\" for record " + std::to_string(recno));
  }

  Step at = path[static_cast<size_t>(found)];
  PageView v = view(page(at.page));
  mark(at.page);
  if (v.leaf()) {
    v.close_slot(at.index);
  } else {
    // An entry of an inner page gives way to the entry just before it, which
    // sits last in a leaf of its left subtree.
    if (!descend_path(path, v.child(at.index))) return error_;
    Step leaf = path.back();
    PageView lv = view(page(leaf.page));
    v.set_entry(at.index, lv, leaf.index);
    lv.close_slot(leaf.index);
    mark(leaf.page);
  }
  return rebalance(path);
}

// Appends the steps from `offset` down to its rightmost entry.
bool NtxFile::descend_path(std::vector<Step>& path, uint32_t offset) {
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (on_path(path, offset)) {
      fail(loop_at(offset));
      return false;
    }
    Page* p = page(offset);
    if (!p) return false;
    PageView v = view(p);
    if (v.leaf()) {
      if (v.count() == 0) break;
      path.push_back({offset, v.count() - 1});
      return true;
    }
    path.push_back({offset, v.count()});
    offset = v.child(v.count());
  }
  fail(Status::corruption(base_name(file_path_) + ": empty or looping subtree"));
  return false;
}

// After an entry left the page at path.back(): every page but the root keeps
// at least half_ entries, by taking one from a sibling that can spare it or
// by merging with a sibling; the parent loses an entry in a merge, so this
// goes on upwards. A root left without entries hands over to its only child.
Status NtxFile::rebalance(std::vector<Step>& path) {
  for (size_t d = path.size() - 1; d > 0; --d) {
    uint32_t node = path[d].page;
    if (view(page(node)).count() >= half_) break;
    uint32_t parent = path[d - 1].page;
    int ci = path[d - 1].index;
    Page* pp = page(parent);
    if (!pp) return error_;
    PageView pv(pp->bytes, geometry_);
    uint32_t left = ci > 0 ? pv.child(ci - 1) : 0;
    uint32_t right = ci < pv.count() ? pv.child(ci + 1) : 0;
    Page* lp = left ? page(left) : nullptr;
    Page* rp = right ? page(right) : nullptr;
    Page* np = page(node);
    if ((left && !lp) || (right && !rp) || !np) return error_;
    PageView nv(np->bytes, geometry_);
    mark(parent);
    mark(node);

    if (lp && PageView(lp->bytes, geometry_).count() > half_) {
      // Take the last entry of the left sibling through the parent.
      PageView lv(lp->bytes, geometry_);
      int nl = lv.count();
      nv.open_slot(0);
      nv.set_child(0, lv.child(nl));
      nv.set_entry(0, pv, ci - 1);
      pv.set_entry(ci - 1, lv, nl - 1);
      lv.clear_entry(nl - 1);
      lv.clear_slot(nl);
      lv.set_count(nl - 1);
      mark(left);
      break;
    }
    if (rp && PageView(rp->bytes, geometry_).count() > half_) {
      // Take the first entry of the right sibling through the parent.
      PageView rv(rp->bytes, geometry_);
      int nn = nv.count();
      nv.set_entry(nn, pv, ci);
      nv.set_count(nn + 1);
      nv.set_child(nn + 1, rv.child(0));
      nv.clear_entry(nn + 1);
      pv.set_entry(ci, rv, 0);
      rv.close_slot(0);
      mark(right);
      break;
    }
    // Merge with a sibling: left + separator + right into the left page.
    int s = lp ? ci - 1 : ci;
    uint32_t a_off = lp ? left : node;
    uint32_t b_off = lp ? node : right;
    if (!b_off) break;  // a root with one child cannot happen; leave the tree as it is
    PageView av(page(a_off)->bytes, geometry_);
    PageView bv(page(b_off)->bytes, geometry_);
    int na = av.count(), nb = bv.count();
    av.set_entry(na, pv, s);
    av.copy_slots(na + 1, bv, 0, nb + 1);
    av.set_count(na + 1 + nb);
    pv.close_slot(s);
    pv.set_child(s, a_off);
    mark(a_off);
    free_page(b_off);
  }

  Page* rp = page(root_);
  if (!rp) return error_;
  PageView rv(rp->bytes, geometry_);
  if (rv.count() == 0 && !rv.leaf()) {
    uint32_t old = root_;
    root_ = rv.child(0);
    free_page(old);
  }
  return Status();
}

uint32_t NtxFile::allocate_page() {
  if (free_) {
    uint32_t off = free_;
    Page* p = page(off);
    if (p) {
      uint32_t next = get32(p->bytes);
      free_ = (next % kPageSize || next + kPageSize > file_end_ || next == off) ? 0 : next;
      init_page(p->bytes, geometry_);
      return off;
    }
    error_ = Status();
    free_ = 0;
  }
  uint32_t off = static_cast<uint32_t>(file_end_);
  file_end_ += kPageSize;
  auto p = std::make_unique<Page>();
  init_page(p->bytes, geometry_);
  p->generation = generation_;
  cache_[off] = std::move(p);
  return off;
}

void NtxFile::free_page(uint32_t offset) {
  Page* p = page(offset);
  if (!p) return;
  std::memset(p->bytes, 0, kPageSize);
  put32(p->bytes, free_);
  free_ = offset;
  mark(offset);
}

// The update mark first (when the change has not set it), then the pages added at the end of the file: when
// the disk is full, they fail before any page that points to them was
// written, and the file is cut back to its old end. Then the changed pages,
// then the header, which clears the mark when it ends the change (last) of a
// shared open. A write that fails after the first changed page keeps the
// mark: the file may be half changed.
Status NtxFile::write_back(uint64_t old_end, bool last) {
  std::string name = base_name(file_path_);
  if (!marked_) {
    if (Status s = write_mark(true); !s.ok()) return s;
  }
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  std::stable_partition(dirty_.begin(), dirty_.end(), [old_end](uint32_t off) { return off >= old_end; });
  for (uint32_t off : dirty_) {
    Page* p = page(off);
    if (!p) return error_;
    if (!tables::write_at(fd_, p->bytes, kPageSize, off)) {
      Status s = Status::io_error(name + ": cannot write page at " + std::to_string(off) + ": " + std::strerror(errno));
      if (off >= old_end) {
        int cut = ::ftruncate(fd_, static_cast<off_t>(old_end));
        (void)cut;  // a tail left behind is unused: nothing points into it
      } else {
        torn_ = true;
      }
      return s;
    }
    if (off != dirty_.back()) update_crash_point("between pages");
  }
  version_ = static_cast<uint16_t>(version_ + 1);
  put16(header_ + kOffVersion, version_);
  put32(header_ + kOffRoot, root_);
  put32(header_ + kOffFree, free_);
  log_changes(header_, version_, dirty_);
  const bool clears = last && !options_.exclusive;
  if (clears) std::memset(header_ + kOffUpdateMark, 0, sizeof kUpdateMark);
  if (!tables::write_at(fd_, header_, kChangeLogEnd, 0)) {
    torn_ = true;
    return Status::io_error(name + ": cannot write the header: " + std::strerror(errno));
  }
  if (clears) marked_ = false;
  dirty_.clear();
  return Status();
}

Status NtxFile::flush() {
  if (fd_ < 0) return Status();
  if (options_.exclusive && marked_ && !torn_ && !holding_) {
    if (Status s = write_mark(false); !s.ok()) return s;
  }
  if (::fsync(fd_) != 0) return Status::io_error(base_name(file_path_) + ": " + std::strerror(errno));
  return Status();
}

}  // namespace tables::ntx
