#include "platform/tables/ntx/ntx_file_internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/change_log.h"
#include "runtime/folders.h"

// Sharing an index with other programs: its locks, the update mark, the
// change log, and how an update reaches the file (pages, then the header).

namespace tables::ntx {

using namespace ntx::format;

namespace {

// How long an update or a read waits for another program's index lock, as
// long as an append waits for the table's header lock.
constexpr int kIndexLockTimeoutMs = 5000;

}  // namespace

Status share_file(int fd, const struct stat& by_fd, const std::string& path, bool& replaced) {
  const std::string name = base_name(path);
  if (Status st = tables::wait_lock(fd, kShareLockOffset, 1, tables::LockMode::Read, kIndexLockTimeoutMs, name);
      !st.ok())
    return st;
  struct stat by_path {};
  replaced = ::stat(path.c_str(), &by_path) != 0 || by_path.st_ino != by_fd.st_ino || by_path.st_dev != by_fd.st_dev;
  return replaced ? Status::io_error(name, CauseId::FileKeepsBeingReplaced) : Status();
}

NtxFile::ReplaceGuard::~ReplaceGuard() {
  // The replacing open's own lock again (it is kept when the new index is
  // not put in place).
  if (own_ >= 0) (void)tables::try_lock(own_, kShareLockOffset, 1, tables::LockMode::Read);
  if (fd_ >= 0 && fd_ != own_) ::close(fd_);
}

Status NtxFile::ReplaceGuard::take(const std::string& path, const NtxFile* replacing) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Status();  // nothing to hold there
  const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (replacing && replacing->fd_ >= 0 && replacing->file_id_ == id) own_ = replacing->fd_;
  if (own_ >= 0 && !replacing->options_.read_only) {
    // Taken for writing on the caller's own open, the lock turns its read
    // lock into a write lock, which no other open's read lock allows.
    fd_ = own_;
  } else {
    // A read-only open cannot lock for writing: its read lock is let go
    // while another descriptor holds the file.
    if (own_ >= 0) tables::unlock(own_, kShareLockOffset, 1);
    bool not_a_file = false;
    fd_ = open_regular(path, O_RDWR, not_a_file);
    if (fd_ < 0) return Status();  // gone, or not writable: no open of this engine changes it
  }
  if (!tables::try_lock(fd_, kShareLockOffset, 1, tables::LockMode::Write)) {
    if (fd_ != own_) ::close(fd_);
    fd_ = -1;
    return Status::locked(base_name(path), CauseId::InUseNotReplaced);
  }
  return Status();
}

Status NtxFile::lock(bool write) {
  return tables::wait_lock(fd_, kIndexLockOffset, 1, write ? tables::LockMode::Write : tables::LockMode::Read,
                        kIndexLockTimeoutMs, base_name(file_path_));
}

void NtxFile::unlock() { tables::unlock(fd_, kIndexLockOffset, 1); }

bool NtxFile::changed_elsewhere() const { return map_ && !mapped_unchanged(); }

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
    misfit_ = misfit_marked(h);
    return false;
  }
  uint16_t version = get16(h + kOffVersion);
  uint64_t count = change_count(h);
  uint32_t root = get32(h + kOffRoot);
  uint32_t free_page = get32(h + kOffFree);
  // Against the header as last taken, not free_: a first free page outside
  // the file is not used, but it is no change. The version alone comes
  // round again after 65,536 updates; this engine's count of them does not.
  if (version == version_ && count == change_count_ && root == root_ && free_page == get32(header_ + kOffFree))
    return false;
  // The file grows only by pages an update wrote, which the log names: its
  // size is asked for when one of them lies past the end known here, or when
  // the log cannot tell. The log names the pages of this engine's updates by
  // their 16-bit versions: it tells only when every update since was one of
  // ours and they are fewer than a round of the version.
  const uint64_t ours = count - change_count_;
  const bool all_ours = ours == static_cast<uint16_t>(version - version_);
  bool end_known = true;
  drop_blocks();
  if (auto changed = all_ours ? changes_since(h, version_, version) : std::nullopt) {
    for (uint32_t offset : *changed) {
      cache_.erase(offset);
      end_known = end_known && offset + kPageSize <= file_end_;
    }
  } else {
    ++generation_;
    end_known = false;
  }
  take_header(h);
  struct stat st;
  if (!end_known && ::fstat(fd_, &st) == 0) file_end_ = static_cast<uint64_t>(st.st_size) / kPageSize * kPageSize;
  free_ = (free_ % kPageSize || free_ + kPageSize > file_end_) ? 0 : free_;
  return true;
}

// The header's changing part, from bytes read from the file.
void NtxFile::take_header(const char* h) {
  std::memcpy(header_, h, kOffItemSize);  // version, root, first free page
  std::memcpy(header_ + kOffChangeCountTag, h + kOffChangeCountTag, kChangeCountBytes);
  std::memcpy(header_ + kOffChangeLog, h + kOffChangeLog, kChangeLogEnd - kOffChangeLog);
  version_ = get16(h + kOffVersion);
  change_count_ = change_count(h);
  root_ = get32(h + kOffRoot);
  free_ = get32(h + kOffFree);
}

// Whether the mapped header shows the version and change count this open
// last took: nobody changed the file since.
bool NtxFile::mapped_unchanged() const {
  const volatile unsigned char* m = map_;
  if (static_cast<uint16_t>(m[kOffVersion] | (m[kOffVersion + 1] << 8)) != version_) return false;
  char count[kChangeCountBytes];
  for (int i = 0; i < kChangeCountBytes; ++i) count[i] = static_cast<char>(m[kOffChangeCountTag + i]);
  return change_count_from(count) == change_count_;
}

Status NtxFile::hold() {
  if (Status st = lock_change(); !st.ok()) return st;
  // Marked before anything of the change is written, the record included.
  if (!marked_) {
    if (Status st = mark_change(0); !st.ok()) {
      holding_ = false;
      if (!options_.exclusive) unlock();
      return st;
    }
  }
  return Status();
}

Status NtxFile::lock_change() {
  if (fd_ < 0) return Status::invalid("", CauseId::IndexNotOpen);
  if (options_.read_only) return Status::invalid(base_name(file_path_), CauseId::OpenedReadOnly);
  if (torn_ || interrupted_) return interrupted_status();
  if (!damage_.ok()) return damaged_status();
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
    std::memcpy(change_header_, header_, kChangeLogEnd);
    change_end_ = file_end_;
    before_offsets_.clear();
    before_bytes_.clear();
    added_written_ = false;
  }
  holding_ = true;
  return Status();
}

Status NtxFile::mark_change(uint32_t number) {
  if (Status st = write_mark(true, number); !st.ok()) return st;
  update_crash_point("marked");
  return Status();
}

// The pages the held change added at the file's end, in file order. A
// write that fails (a full disk) leaves nothing of them: the file is cut
// back, and nothing points into it yet.
Status NtxFile::write_added_pages() {
  if (!holding_ || options_.exclusive || added_written_ || held_changes_.empty()) return Status();
  if (!marked_) {
    if (Status st = write_mark(true); !st.ok()) return st;
  }
  std::sort(held_changes_.begin(), held_changes_.end());
  held_changes_.erase(std::unique(held_changes_.begin(), held_changes_.end()), held_changes_.end());
  for (uint32_t off : held_changes_) {
    Page* p = page(off);
    if (!p) return error_;
    if (!tables::write_at(fd_, p->bytes, kPageSize, off)) {
      Status s = Status::io_error(base_name(file_path_), CauseId::CannotWritePage,
                                  {{"offset", off}, {"cause", std::strerror(errno)}});
      (void)tables::cut_to(fd_, change_end_);  // a tail left behind is unused: nothing points into it
      return s;
    }
  }
  added_written_ = true;
  return Status();
}

// The memory of the held change goes: the pages it changed are read again
// when next needed, the header is the one it began with.
void NtxFile::forget_change() {
  cache_.clear();
  drop_blocks();
  file_end_ = change_end_;
  take_header(change_header_);
  dirty_.clear();
  clear_held();
}

void NtxFile::clear_held() {
  held_pages_.clear();
  held_changes_.clear();
  before_offsets_.clear();
  before_bytes_.clear();
  header_due_ = added_written_ = false;
}

bool NtxFile::abandon(bool keep_mark) {
  if (!holding_) return !marked_;
  holding_ = false;
  if (options_.exclusive) {
    torn_ = true;  // its pages may be written already: the mark stays
    return false;
  }
  if (added_written_) (void)tables::cut_to(fd_, change_end_);
  forget_change();
  if (marked_ && (keep_mark || !write_mark(false).ok())) torn_ = true;
  path_.clear();
  set_current();
  unlock();
  return !marked_;
}

// The held change goes out now: the pages it added, those it wrote over,
// then the header in one write that also clears the mark (a change that
// could not be finished keeps it). When the added pages cannot be written
// (a full disk), nothing of the file changed: the change is forgotten and
// its mark cleared.
Status NtxFile::release(bool sound) {
  if (!holding_) return Status();
  if (!sound) torn_ = true;
  if (options_.exclusive) {
    holding_ = false;
    return Status();  // the mark stays until flush() or close()
  }
  Status s;
  if (header_due_ && !torn_) {
    s = write_added_pages();
    if (!s.ok()) {
      (void)abandon();
      return s;
    }
    s = write_held_pages();
  }
  holding_ = false;
  if (header_due_)
    s.also(write_header(!torn_));
  else if (marked_ && !torn_)
    s = write_mark(false);
  clear_held();
  unlock();
  return s;
}

// The pages of the held change that were there before it, each written once
// however many of its updates changed it; then the change is one version,
// whose log names every page it wrote.
Status NtxFile::write_held_pages() {
  std::sort(held_pages_.begin(), held_pages_.end());
  held_pages_.erase(std::unique(held_pages_.begin(), held_pages_.end()), held_pages_.end());
  for (uint32_t off : held_pages_) {
    Page* p = page(off);
    if (!p || !tables::write_at(fd_, p->bytes, kPageSize, off)) {
      torn_ = true;
      return p ? Status::io_error(base_name(file_path_), CauseId::CannotWritePage,
                                  {{"offset", off}, {"cause", std::strerror(errno)}})
               : error_;
    }
    if (off != held_pages_.back()) update_crash_point("between pages");
  }
  held_changes_.insert(held_changes_.end(), held_pages_.begin(), held_pages_.end());
  std::sort(held_changes_.begin(), held_changes_.end());
  held_changes_.erase(std::unique(held_changes_.begin(), held_changes_.end()), held_changes_.end());
  new_version(held_changes_);
  return Status();
}

void NtxFile::remember_before(uint32_t offset, const char* bytes) {
  for (uint32_t o : before_offsets_)
    if (o == offset) return;
  before_offsets_.push_back(offset);
  before_bytes_.append(bytes, kPageSize);
}

bool NtxFile::for_each_overwritten(const std::function<void(uint32_t, const char*)>& each) {
  std::sort(held_pages_.begin(), held_pages_.end());
  held_pages_.erase(std::unique(held_pages_.begin(), held_pages_.end()), held_pages_.end());
  char read[kPageSize];
  for (uint32_t off : held_pages_) {
    if (off >= change_end_) continue;  // added by the change itself
    const char* before = nullptr;
    for (size_t i = 0; i < before_offsets_.size() && !before; ++i)
      if (before_offsets_[i] == off) before = before_bytes_.data() + i * kPageSize;
    // Not met through page() (a free page taken again): the file still
    // holds it as it was, as nothing of the change is written yet.
    if (!before) {
      if (!tables::read_at(fd_, read, kPageSize, off)) return false;
      before = read;
    }
    each(off, before);
  }
  return true;
}

Status NtxFile::take_over_recovered() {
  if (fd_ < 0) return Status::invalid("", CauseId::IndexNotOpen);
  if (misfit_) return interrupted_status();
  char h[kChangeLogEnd];
  struct stat st {};
  if (!tables::read_at(fd_, h, sizeof h, 0) || ::fstat(fd_, &st) != 0)
    return Status::io_error(base_name(file_path_), CauseId::CannotReadHeaderBecause, {{"cause", std::strerror(errno)}});
  if (update_marked(h)) {
    interrupted_ = true;
    misfit_ = misfit_marked(h);
    return interrupted_status();
  }
  interrupted_ = torn_ = marked_ = false;
  error_ = Status();
  cache_.clear();
  drop_blocks();
  ++generation_;
  take_header(h);
  file_end_ = static_cast<uint64_t>(st.st_size) / kPageSize * kPageSize;
  free_ = (free_ % kPageSize || free_ + kPageSize > file_end_) ? 0 : free_;
  path_.clear();
  set_current();
  return Status();
}

bool NtxFile::interrupted_now() {
  if (fd_ < 0 || options_.exclusive || !map_ || holding_) return false;
  const volatile unsigned char* m = map_;
  char mark[sizeof kUpdateMark];
  for (size_t i = 0; i < sizeof mark; ++i) mark[i] = static_cast<char>(m[kOffUpdateMark + i]);
  if (std::memcmp(mark, kUpdateMark, sizeof mark) != 0) return false;
  // A writer at work holds the lock while its mark stands.
  if (!tables::try_lock(fd_, kIndexLockOffset, 1, tables::LockMode::Read)) return false;
  char h[kOffUpdateMark + kUpdateMarkBytes];
  const bool marked = tables::read_at(fd_, h, sizeof h, 0) && update_marked(h) && !misfit_marked(h);
  unlock();
  return marked;
}

void NtxFile::new_version(const std::vector<uint32_t>& pages) {
  version_ = static_cast<uint16_t>(version_ + 1);
  put16(header_ + kOffVersion, version_);
  put_change_count(header_, ++change_count_);
  put32(header_ + kOffRoot, root_);
  put32(header_ + kOffFree, free_);
  log_changes(header_, version_, pages);
}

Status NtxFile::write_mark(bool on, uint32_t number) {
  char bytes[kUpdateMarkBytes] = {};
  if (on) {
    std::memcpy(bytes, kUpdateMark, sizeof kUpdateMark);
    put32(bytes + (kOffUpdateNumber - kOffUpdateMark), number);
  }
  if (!tables::write_at(fd_, bytes, sizeof bytes, kOffUpdateMark))
    return Status::io_error(base_name(file_path_), CauseId::CannotWriteHeaderBecause, {{"cause", std::strerror(errno)}});
  std::memcpy(header_ + kOffUpdateMark, bytes, sizeof bytes);
  marked_ = on;
  return Status();
}

Status write_misfit_mark(int fd, const std::string& name, bool own_update, bool& interrupted) {
  interrupted = false;
  char mark[sizeof kUpdateMark] = {};
  if (!tables::read_at(fd, mark, sizeof mark, kOffUpdateMark))
    return Status::io_error(name, CauseId::CannotMarkNotFitting, {{"cause", std::strerror(errno)}});
  if (std::memcmp(mark, kMisfitMark, sizeof mark) == 0) return Status();
  if (!own_update && std::memcmp(mark, kUpdateMark, sizeof mark) == 0) {
    interrupted = true;
    return Status();
  }
  if (!tables::write_at(fd, kMisfitMark, sizeof kMisfitMark, kOffUpdateMark))
    return Status::io_error(name, CauseId::CannotMarkNotFitting, {{"cause", std::strerror(errno)}});
  return Status();
}

Status NtxFile::mark_misfit() {
  if (fd_ < 0) return Status::invalid("", CauseId::IndexNotOpen);
  std::vector<bool> interrupted;
  return mark_group_misfit({{this, file_path_}}, interrupted);
}

namespace {

// One index of a group being marked: the descriptor its lock and mark go
// through, and whether that descriptor was opened for it.
struct MarkHold {
  size_t target = 0;
  std::pair<uint64_t, uint64_t> id;
  int fd = -1;
  bool own_fd = false;     // opened here, closed when done
  bool lock = false;       // its lock is to be taken (not held already)
  bool locked = false;
};

}  // namespace

Status NtxFile::mark_group_misfit(const std::vector<MarkTarget>& targets, std::vector<bool>& interrupted) {
  interrupted.assign(targets.size(), false);
  Status result;
  std::vector<MarkHold> holds;
  for (size_t i = 0; i < targets.size(); ++i) {
    const MarkTarget& t = targets[i];
    const std::string name = base_name(t.path);
    MarkHold h;
    h.target = i;
    if (NtxFile* f = t.open; f != nullptr && f->fd_ >= 0) {
      // The open is off the index from now on, marked or not.
      f->interrupted_ = f->misfit_ = true;
      f->path_.clear();
      f->set_current();
      h.id = f->file_id_;
      if (!f->options_.read_only) {
        h.fd = f->fd_;
        // A lock this open holds already (an exclusive open's, a held
        // change's) is not taken again.
        h.lock = !(f->session_lock_ || f->holding_);
      }
    }
    if (h.fd < 0) {
      // A read-only open, or a file no open here holds, is marked through a
      // writable open of its own.
      bool not_a_file = false;
      h.fd = open_regular(t.path, O_RDWR, not_a_file);
      struct stat st {};
      if (h.fd < 0 || ::fstat(h.fd, &st) != 0) {
        if (h.fd >= 0) ::close(h.fd);
        result.also(Status::io_error(name, CauseId::CannotMarkNotFitting, {{"cause", std::strerror(errno)}}));
        continue;
      }
      h.id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
      h.own_fd = h.lock = true;
    }
    holds.push_back(h);
  }
  std::sort(holds.begin(), holds.end(), [](const MarkHold& a, const MarkHold& b) { return a.id < b.id; });
  for (MarkHold& h : holds) {
    if (!h.lock) continue;
    const std::string name = base_name(targets[h.target].path);
    Status st = tables::wait_lock(h.fd, kIndexLockOffset, 1, tables::LockMode::Write, kIndexLockTimeoutMs, name);
    h.locked = st.ok();
    result.also(std::move(st));
  }
  for (MarkHold& h : holds) {
    if (h.lock && !h.locked) continue;
    const MarkTarget& t = targets[h.target];
    NtxFile* f = t.open != nullptr && t.open->fd_ >= 0 ? t.open : nullptr;
    bool kept = false;
    Status st = write_misfit_mark(h.fd, base_name(t.path), f != nullptr && f->marked_, kept);
    interrupted[h.target] = kept;
    if (f != nullptr) {
      f->misfit_ = !kept;
      if (st.ok() && !kept) {
        std::memcpy(f->header_ + kOffUpdateMark, kMisfitMark, sizeof kMisfitMark);
        f->marked_ = false;  // in place of this open's own mark, which close() would clear
      }
    }
    result.also(std::move(st));
  }
  for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
    if (it->locked) tables::unlock(it->fd, kIndexLockOffset, 1);
    if (it->own_fd) ::close(it->fd);
  }
  return result;
}

// The update mark first (when the change has not set it), then the pages
// added at the end of the file: when the disk is full, they fail before any
// page that points to them was written, and the file is cut back to its old
// end. Then the changed pages, then the header, which clears the mark when it
// ends the change (last) of a shared open. Inside a held change of a shared
// open every page waits for release(), with the header, so that a page two
// updates change is written once, and its journal can keep what the change
// writes over before anything is written. A write that fails after the
// first changed page keeps the mark: the file may be half changed.
Status NtxFile::write_back(uint64_t old_end, bool last) {
  std::string name = base_name(file_path_);
  if (!last && !options_.exclusive) {
    // A held change of a shared open: nothing is written before release().
    for (uint32_t off : dirty_) (off >= change_end_ ? held_changes_ : held_pages_).push_back(off);
    dirty_.clear();
    header_due_ = true;
    return Status();
  }
  if (!marked_) {
    if (Status s = write_mark(true); !s.ok()) return s;
  }
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  std::stable_partition(dirty_.begin(), dirty_.end(), [old_end](uint32_t off) { return off >= old_end; });
  const auto stop = dirty_.end();
  for (auto it = dirty_.begin(); it != stop; ++it) {
    const uint32_t off = *it;
    Page* p = page(off);
    if (!p) return error_;
    if (!tables::write_at(fd_, p->bytes, kPageSize, off)) {
      Status s = Status::io_error(name, CauseId::CannotWritePage, {{"offset", off}, {"cause", std::strerror(errno)}});
      if (off >= old_end) {
        (void)tables::cut_to(fd_, old_end);  // a tail left behind is unused: nothing points into it
      } else {
        torn_ = true;
      }
      return s;
    }
    if (std::next(it) != dirty_.end()) update_crash_point("between pages");
  }
  new_version(dirty_);
  dirty_.clear();
  return write_header(last && !options_.exclusive);
}

// The header as it stands in memory; with clear_mark, without the update
// mark, which ends the change.
Status NtxFile::write_header(bool clear_mark) {
  if (clear_mark) std::memset(header_ + kOffUpdateMark, 0, kUpdateMarkBytes);
  if (!tables::write_at(fd_, header_, kChangeLogEnd, 0)) {
    torn_ = true;
    return Status::io_error(base_name(file_path_), CauseId::CannotWriteHeaderBecause, {{"cause", std::strerror(errno)}});
  }
  header_due_ = false;
  if (clear_mark) marked_ = false;
  return Status();
}

Status NtxFile::flush() {
  if (fd_ < 0) return Status();
  if (options_.exclusive && marked_ && !torn_ && !holding_) {
    if (Status s = write_mark(false); !s.ok()) return s;
  }
  if (!rt::syncs_to_disk(file_path_)) return Status();
  if (::fsync(fd_) != 0) return Status::io_error(base_name(file_path_) + ": " + std::strerror(errno));
  return Status();
}

}  // namespace tables::ntx
