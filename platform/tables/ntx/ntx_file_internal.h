// What the files that make up NtxFile share: how a message names the file,
// the bounds of a tree walk, and the read lock of a cursor operation. Only
// the ntx_*.cpp files of NtxFile include it.
#pragma once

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

}  // namespace tables::ntx
