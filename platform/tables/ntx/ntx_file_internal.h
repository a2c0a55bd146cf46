// What the files that make up NtxFile share: how a message names the file,
// the bounds of a tree walk, the read lock of a cursor operation, and the
// share lock by which a file in use is not replaced. Only
// the ntx_*.cpp files of NtxFile include it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/tables/ntx/ntx_file.h"

namespace tables::ntx {

// Deeper than any real tree (two entries per page, 2^32 entries): a loop in a
// damaged file ends here.
inline constexpr int kMaxDepth = 40;

inline std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a descent that took path reaches offset a second time: a damaged
// file whose child points back up would send it round for ever.
template <typename Steps>
bool on_path(const Steps& path, uint32_t offset) {
  for (const auto& s : path)
    if (s.page == offset) return true;
  return false;
}

// Entries compare by key bytes, then record number; a descending index the
// other way round. Inline: a walk compares every entry it meets.
inline int NtxFile::compare(const char* a, uint32_t ra, const char* b, uint32_t rb) const {
  int c = std::memcmp(a, b, static_cast<size_t>(geometry_.key_length));
  c = c != 0 ? (c > 0) - (c < 0) : (ra > rb) - (ra < rb);
  return descending_ ? -c : c;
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

// Sharing the file with create() (ntx_locking.cpp). Takes the share lock
// of an open (for reading) on fd, whose fstat is by_fd, waiting while
// create() replaces the file; then replaced says whether the path has come
// to name another file meanwhile (the open is then on the file replaced,
// and opens the path again).
Status share_file(int fd, const struct stat& by_fd, const std::string& path, bool& replaced);

// While it lives, no open of the index file at path other than replacing
// is had, nor a new one made (it holds the file's share lock for writing):
// a new index may be put in its place. take() is Locked when another open
// holds the file. A file that cannot be written is not guarded: no open
// of it can change it.
class NtxFile::ReplaceGuard {
 public:
  ReplaceGuard() = default;
  ~ReplaceGuard();
  ReplaceGuard(const ReplaceGuard&) = delete;
  ReplaceGuard& operator=(const ReplaceGuard&) = delete;
  Status take(const std::string& path, const NtxFile* replacing);

 private:
  int fd_ = -1;   // the descriptor holding the lock
  int own_ = -1;  // the replacing open's descriptor, when it is on the file
};

// Writes the mark of an index that does not fit its table ("MISF") into the
// header of the index open on fd, unless the mark of an interrupted update
// ("UPDT") stands there: that is kept, and interrupted says so. own_update:
// an "UPDT" there is the caller's own open's, set for its change in
// progress, which the misfit mark replaces. Every mark an index gets when a
// read finds it not fitting is decided here. REQUIRES: the index write lock
// is held (through fd, or through the open that owns fd), so no live
// writer's mark is there.
Status write_misfit_mark(int fd, const std::string& name, bool own_update, bool& interrupted);

}  // namespace tables::ntx
