#include "platform/tables/ntx/ntx_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_build.h"
#include "platform/tables/ntx/ntx_file_internal.h"
#include "runtime/folders.h"

// Opening, creating and closing an index: the header read and checked, an
// index whose update was interrupted refused or built again.

namespace tables::ntx {

using namespace ntx::format;

namespace {

Status not_an_index(const std::string& name) {
  return Status::corruption(name, CauseId::NotNtxNotRegularFile);
}

std::function<void(std::string_view)>& crash_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

}  // namespace

void set_update_crash_hook(std::function<void(std::string_view stage)> hook) { crash_hook() = std::move(hook); }

void update_crash_point(std::string_view stage) {
  if (crash_hook()) crash_hook()(stage);
}

NtxFile::~NtxFile() { close(); }

void NtxFile::close() {
  // A mark that cannot be cleared here makes the next open build the index
  // again: nothing is lost by it.
  if (fd_ >= 0 && marked_ && !torn_ && !holding_) (void)write_mark(false);
  holding_ = session_lock_ = marked_ = torn_ = interrupted_ = misfit_ = rebuilt_ = false;
  damage_ = Status();
  walk_steps_ = 0;
  if (map_) ::munmap(const_cast<unsigned char*>(map_), kPageSize);
  map_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  file_path_.clear();
  cache_.clear();
  scanning_ = false;
  blocks_.clear();
  spare_pages_.clear();
  dirty_.clear();
  clear_held();
  path_.clear();
  cur_key_.clear();
  cur_recno_ = 0;
  bof_ = false;
  error_ = Status();
  expr_ = KeyExpr();
}

void NtxFile::fail(Status s) {
  if (s.kind() == Status::Kind::Corruption && damage_.ok()) damage_ = s;
  if (error_.ok()) error_ = std::move(s);
}

Status NtxFile::damaged_status() const {
  return Status::corruption("", CauseId::TakesNoChanges, {{"cause", damage_}});
}

// ---- Opening ----

Status NtxFile::create(const std::string& path, const KeyExpr& expr, bool descending, bool unique,
                       std::vector<std::pair<std::string, uint32_t>> entries, NtxOpenOptions options,
                       const NtxFile* replacing) {
  NtxBuildParams params{expr.text(), expr.length(), expr.decimals(), descending, unique, options.table_generation};
  if (expr.length() >= 1 && expr.length() <= kMaxKeyLength) order_entries(params, entries);
  const auto source = [&entries](NtxPageWriter& writer) {
    for (const auto& [key, recno] : entries)
      if (!writer.add(key.data(), recno)) break;  // the write failed: create_from says why
    return Status();
  };
  return create_from(path, expr, descending, unique, entries.size(), source, options, replacing);
}

namespace {

// Pages of an index being built, gathered into runs that follow one
// another in the file and written by the run: the leaves come in file
// order, a page of each level above now and then between them.
class PageSink {
 public:
  explicit PageSink(int fd) : fd_(fd) { run_.reserve(kRunBytes); }
  bool put(uint64_t offset, const char* page) {
    if (!run_.empty() && (offset != start_ + run_.size() || run_.size() == kRunBytes) && !flush()) return false;
    if (run_.empty()) start_ = offset;
    run_.append(page, kPageSize);
    return true;
  }
  bool flush() {
    if (error_ == 0 && !run_.empty() && !tables::write_at(fd_, run_.data(), run_.size(), start_))
      error_ = errno ? errno : EIO;
    run_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  static constexpr size_t kRunBytes = 64 * kPageSize;
  int fd_;
  std::string run_;
  uint64_t start_ = 0;
  int error_ = 0;
};

}  // namespace

Status NtxFile::create_from(const std::string& path, const KeyExpr& expr, bool descending, bool unique, uint64_t count,
                            const EntrySource& source, NtxOpenOptions options, const NtxFile* replacing) {
  close();
  std::string name = base_name(path);
  if (expr.length() < 1 || expr.length() > kMaxKeyLength)
    return Status::invalid(name, CauseId::KeyLengthOutOfRange, {{"length", expr.length()}, {"most", kMaxKeyLength}});
  if (expr.text().size() >= static_cast<size_t>(kExprBytes))
    return Status::invalid(name, CauseId::KeyExpressionTooLong, {{"most", kExprBytes - 1}});
  const NtxBuildParams params{expr.text(), expr.length(), expr.decimals(),
                              descending,  unique,        options.table_generation};
  {
    ReplaceGuard guard;
    if (Status st = guard.take(path, replacing); !st.ok()) return st;
    // One change as a reader sees it: the old file until the new one is
    // renamed over it.
    if (!tables::write_point("index file"))
      return Status::io_error(name, CauseId::CannotWriteIndex, {{"cause", std::strerror(errno)}});
    Status given;
    int failed = 0;
    const Status written = rt::write_file_atomic_with(path, [&](int fd) {
      PageSink sink(fd);
      NtxPageWriter writer(params, count,
                           [&sink](uint64_t offset, const char* page) { return sink.put(offset, page); });
      given = source(writer);
      const bool ok = given.ok() && writer.finish() && sink.flush();
      if (!ok) {
        // A source that gave too few entries leaves no whole file either.
        failed = sink.error() ? sink.error() : EIO;
        errno = failed;
      }
      return ok;
    });
    if (!given.ok()) return given;
    if (!written.ok())
      return Status::io_error(name, CauseId::CannotWriteIndex, {{"cause", std::strerror(failed ? failed : errno)}});
  }
  bool interrupted = false;
  Status s = open_file(path, options, interrupted);
  if (s.ok()) expr_ = expr;
  return s;
}

Status NtxFile::open(const std::string& path, const std::vector<KeyField>& fields, NtxOpenOptions options) {
  close();
  bool interrupted = false;
  Status s = open_file(path, options, interrupted);
  // An interrupted update that its journal puts back (here, or in another
  // process meanwhile) costs no build.
  if (!s.ok() && interrupted && options.recover && tells_interrupted_update(s)) {
    (void)options.recover();
    interrupted = false;
    s = open_file(path, options, interrupted);
  }
  // A build of this index that died left its temporary file beside it.
  if (!options.read_only && (s.ok() || interrupted)) rt::remove_abandoned_temporaries_of(path);
  const bool may_rebuild = options.exclusive && !options.read_only && options.rebuild_from;
  const bool stale = s.ok() && options.rebuild_unless_current && table_generation(header_) != options.table_generation;
  if (may_rebuild && ((!s.ok() && interrupted) || stale)) {
    close();
    s = rebuild(path, fields, options);
    rebuilt_ = s.ok();
    return s;
  }
  if (!s.ok()) return s;
  const char* text = header_ + kOffExpr;
  std::string expr_text(text, strnlen(text, kExprBytes));
  KeyExpr e;
  s = KeyExpr::compile(expr_text, fields, e);
  if (s.ok() && e.length() != geometry_.key_length)
    s = Status::invalid("", CauseId::KeyLengthDiffers,
                        {{"expression", expr_text}, {"length", e.length()}, {"held", geometry_.key_length}});
  if (!s.ok()) {
    Status named = Status::named(Status::Kind::InvalidArgument, base_name(path), s);
    close();
    return named;
  }
  uint64_t built_for = table_generation(header_);
  if (built_for && built_for != options.table_generation) {
    Status stale = Status::corruption(base_name(path), CauseId::BuiltForAnotherTable);
    close();
    return stale;
  }
  expr_ = std::move(e);
  return Status();
}

Status index_definition(const std::string& path, const std::vector<KeyField>& fields, IndexDefinition& out) {
  std::string name = base_name(path);
  char h[kPageSize];
  bool not_a_file = false;
  int fd = open_regular(path, O_RDONLY, not_a_file);
  if (not_a_file) return not_an_index(name);
  bool read = fd >= 0 && tables::read_at(fd, h, kPageSize, 0);
  if (fd >= 0) ::close(fd);
  if (!read) return Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", std::strerror(errno)}});
  std::string expr_text(h + kOffExpr, strnlen(h + kOffExpr, kExprBytes));
  if (Status s = KeyExpr::compile(expr_text, fields, out.expr); !s.ok())
    return Status::named(Status::Kind::InvalidArgument, name, s);
  out.descending = h[kOffDescending] == 1;
  out.unique = h[kOffUnique] != 0;
  return Status();
}

// Builds an index found interrupted again, from its header's definition and
// the entries the table gives for it.
Status NtxFile::rebuild(const std::string& path, const std::vector<KeyField>& fields, const NtxOpenOptions& options) {
  IndexDefinition d;
  if (Status s = index_definition(path, fields, d); !s.ok()) return s;
  std::vector<std::pair<std::string, uint32_t>> entries;
  if (Status s = options.rebuild_from(d.expr, entries); !s.ok()) return s;
  return create(path, d.expr, d.descending, d.unique, std::move(entries), options);
}

Status NtxFile::interrupted_status() const {
  if (misfit_) return Status::corruption(base_name(file_path_), CauseId::IndexDoesNotFitTable);
  return Status::corruption(base_name(file_path_), CauseId::UpdateInterrupted);
}

// An open that got the file as create() replaced it opens the new one; a
// few times at most.
Status NtxFile::open_file(const std::string& path, NtxOpenOptions options, bool& interrupted) {
  for (int attempt = 0;; ++attempt) {
    bool replaced = false;
    Status st = open_once(path, options, interrupted, replaced);
    if (!replaced || attempt == 3) return st;
  }
}

Status NtxFile::open_once(const std::string& path, const NtxOpenOptions& options, bool& interrupted,
                          bool& replaced) {
  std::string name = base_name(path);
  bool not_a_file = false;
  int fd = open_regular(path, options.read_only ? O_RDONLY : O_RDWR, not_a_file);
  if (not_a_file) return not_an_index(name);
  if (fd < 0) {
    if (errno == ENOENT) return Status::not_found(name, CauseId::NoSuchFile);
    if (!options.read_only && (errno == EACCES || errno == EROFS || errno == EPERM))
      return Status::io_error(name, CauseId::IndexNotWritable, {{"cause", std::strerror(errno)}});
    return Status::io_error(name, CauseId::CannotOpen, {{"cause", std::strerror(errno)}});
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return Status::io_error(name + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return not_an_index(name);
  }
  // Refused for root too: whoever made the file read-only meant it.
  if (!options.read_only && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ::close(fd);
    return Status::io_error(name, CauseId::IndexReadOnly);
  }
  if (Status shared = share_file(fd, st, path, replaced); !shared.ok()) {
    ::close(fd);
    return shared;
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
    return Status::corruption(name, CauseId::TooShortForNtx);
  file_end_ = static_cast<uint64_t>(st.st_size) / kPageSize * kPageSize;

  const char* h = header_;
  uint16_t sig = get16(h + kOffSignature);
  if (sig != kSignature) {
    if ((sig & 0xFF) == 7 || (sig & 0xFF) == 0x0E || (sig & 0xFF) == 0x0F)
      return Status::invalid(name, CauseId::ConditionalIndex, {{"signature", sig}});
    return Status::corruption(name, CauseId::NotNtxSignature, {{"signature", sig}});
  }
  int klen = get16(h + kOffKeyLength);
  int isz = get16(h + kOffItemSize);
  int max = get16(h + kOffMaxItems);
  int half = get16(h + kOffHalf);
  if (klen < 1 || klen > kMaxKeyLength)
    return Status::corruption(name, CauseId::KeyLengthOutOfRange, {{"length", klen}, {"most", kMaxKeyLength}});
  if (isz != klen + 8)
    return Status::corruption(name, CauseId::ItemSizeDoesNotFit, {{"size", isz}, {"length", klen}});
  if (max < 2 || 2 + (max + 1) * (klen + 10) > static_cast<int>(kPageSize) || half < 1 || half > max)
    return Status::corruption(name, CauseId::ItemsPerPageDoNotFit,
                              {{"items", max}, {"half", half}, {"length", klen}});
  geometry_ = Geometry{klen, max};
  char blank[kPageSize];
  init_page(blank, geometry_);
  canonical_slots_.assign(blank + 2, static_cast<size_t>(2 * (max + 1)));
  half_ = max / 2;
  descending_ = h[kOffDescending] == 1;
  unique_ = h[kOffUnique] != 0;
  version_ = get16(h + kOffVersion);
  change_count_ = change_count(h);
  root_ = get32(h + kOffRoot);
  free_ = get32(h + kOffFree);
  // The mark before the tree's shape: an update cut short may leave the
  // header naming a page that it had begun to change (a free page taken
  // into the tree, the root before a split). The mark explains that damage;
  // only damage without it is taken for a damaged file.
  if (update_marked(h)) {
    // A shared open reads the header under the read lock, so no writer is
    // at work; an exclusive one asks the lock.
    if (options_.exclusive) {
      if (!tables::try_lock(fd_, kIndexLockOffset, 1, tables::LockMode::Read))
        return Status::locked(name, CauseId::BeingChangedByAnotherProgram);
      tables::unlock(fd_, kIndexLockOffset, 1);
    }
    interrupted = true;
    misfit_ = misfit_marked(h);
    return interrupted_status();
  }
  if (root_ < kPageSize || root_ % kPageSize || root_ + kPageSize > file_end_)
    return Status::corruption(name, CauseId::RootOutsideFile, {{"offset", root_}});
  if (free_ % kPageSize || free_ + kPageSize > file_end_) free_ = 0;
  if (free_ && !looks_free(free_))
    return Status::corruption(name, CauseId::FirstFreePageHoldsEntries, {{"offset", free_}});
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

IndexFit ntx_fit(const std::string& path, uint64_t generation) {
  bool not_a_file = false;
  int fd = open_regular(path, O_RDONLY, not_a_file);
  if (fd < 0) return !not_a_file && errno == ENOENT ? IndexFit::Missing : IndexFit::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return IndexFit::Unreadable;
  }
  char h[kPageSize];
  bool read = tables::read_at(fd, h, kPageSize, 0);
  // A mark with no writer holding the lock is an interrupted update; a
  // writer at work is asked nothing: opening the index will tell.
  bool interrupted = false;
  if (read && update_marked(h) && tables::try_lock(fd, kIndexLockOffset, 1, tables::LockMode::Read)) {
    interrupted = read_at(fd, h, kPageSize, 0) && update_marked(h);
    tables::unlock(fd, kIndexLockOffset, 1);
  }
  ::close(fd);
  if (!read) return IndexFit::Fits;  // no header to tell; opening it will say what is wrong
  if (interrupted) return misfit_marked(h) ? IndexFit::Misfit : IndexFit::Interrupted;
  // An index that records no generation was made where none is kept: it is
  // taken as it is. One that records a generation was built by this engine
  // for the table as it then was.
  uint64_t built_for = ntx::format::table_generation(h);
  return !built_for || built_for == generation ? IndexFit::Fits : IndexFit::Rewritten;
}

bool ntx_belongs_to(const std::string& path, uint64_t generation) { return ntx_fit(path, generation) == IndexFit::Fits; }

}  // namespace tables::ntx
