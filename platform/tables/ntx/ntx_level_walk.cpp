#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tables/files/file_io.h"
#include "platform/tables/ntx/ntx_file_internal.h"

// The walk over every page of an index, a level at a time, in file order
// (for_each_page()).
//
// A level is the list of pages the level above points to, each with the
// two entries of its parent that bound it (none at the ends): every entry
// of the page, and of the pages below it, lies strictly between them. The
// list is read in file order, in reads of pages that follow one another;
// each page read is checked (its shape, its entries in order, its first
// and last entry within its bounds), its entries handed out, and its
// children put on the next level's list with their bounds: the separators
// of this page and, at its two ends, its own bounds. So the whole tree is
// held to the order of its keys without ever reading it in that order, and
// every page is read once. A page met twice is reached from two places (a
// loop, or two parents): damage.
//
// A shared open reads under the index read lock, at most kHoldPages a
// lock. The pages of one level are read under several locks; between two
// of them another program may change the file. Each lock looks at the
// header: when it changed since the walk began, what was read may no
// longer be the tree, and the walk begins again.

namespace tables::ntx {

using namespace ntx::format;

namespace {

constexpr uint32_t kNoBound = UINT32_MAX;
constexpr size_t kReadPages = 64;              // pages one read takes at most
constexpr size_t kHoldPages = 4 * kReadPages;  // ... and one lock
// Walks begun again after another program's change, before the walk goes
// in key order instead.
constexpr int kLevelWalkTries = 3;

// Pages of one level that one read takes: [first, last] of the level's list.
struct Read {
  uint64_t start;
  size_t pages;
  size_t first, last;
};

}  // namespace

struct NtxFile::Wanted {
  uint32_t offset;
  uint32_t low, high;  // the bounding entries in the level's bounds, or kNoBound
};

// The bounding entries of a level: key and record number, one after another.
struct NtxFile::LevelBounds {
  size_t size;  // of one: the key length and 4
  std::string bytes;
  uint32_t add(const char* key, uint32_t recno) {
    const uint32_t at = static_cast<uint32_t>(bytes.size() / size);
    bytes.append(key, size - 4);
    char r[4];
    put32(r, recno);
    bytes.append(r, 4);
    return at;
  }
  uint32_t copy(const LevelBounds& from, uint32_t at) {
    return at == kNoBound ? kNoBound : add(from.key(at), from.recno(at));
  }
  const char* key(uint32_t at) const { return bytes.data() + at * size; }
  uint32_t recno(uint32_t at) const { return get32(key(at) + size - 4); }
};

void NtxFile::for_each_page(const std::function<bool(const EntryRun&)>& each) {
  if (fd_ < 0) return;
  error_ = Status();
  path_.clear();
  bool done = false;
  for (int attempt = 0; !done && attempt < kLevelWalkTries; ++attempt) done = walk_levels(each) == LevelWalk::Done;
  if (!done) walk_in_key_order(each);
  path_.clear();
  set_current();
}

NtxFile::LevelWalk NtxFile::walk_levels(const std::function<bool(const EntryRun&)>& each) {
  if (torn_ || interrupted_) {
    fail(interrupted_status());
    return LevelWalk::Done;
  }
  const bool shared = !options_.exclusive && !holding_;
  const size_t slot = static_cast<size_t>(geometry_.key_length) + 4;
  std::vector<Wanted> level{{root_, kNoBound, kNoBound}}, next;
  LevelBounds bounds{slot, {}}, next_bounds{slot, {}};
  std::vector<bool> met(static_cast<size_t>(file_end_ / kPageSize), false);
  std::string buffer(kHoldPages * kPageSize, '\0');
  char room[kPageSize];
  std::vector<Read> reads;
  for (int depth = 0; !level.empty(); ++depth) {
    if (depth == kMaxDepth) {
      fail(Status::corruption(base_name(file_path_), CauseId::TreeTooDeep));
      return LevelWalk::Done;
    }
    std::sort(level.begin(), level.end(), [](const Wanted& a, const Wanted& b) { return a.offset < b.offset; });
    for (const Wanted& w : level) {
      if (w.offset < kPageSize || w.offset % kPageSize || w.offset + kPageSize > file_end_) {
        fail(Status::corruption(base_name(file_path_), CauseId::PageOffsetOutsideFile, {{"offset", w.offset}}));
        return LevelWalk::Done;
      }
      const size_t page = w.offset / kPageSize;
      if (met[page]) {
        fail(Status::corruption(base_name(file_path_), CauseId::PageReachedTwice, {{"offset", w.offset}}));
        return LevelWalk::Done;
      }
      met[page] = true;
    }
    next.clear();
    next_bounds.bytes.clear();
    for (size_t i = 0; i < level.size();) {
      // The reads of one lock: pages that follow one another, with at most
      // as many pages not wanted among them as wanted.
      reads.clear();
      size_t taken = 0;
      while (i < level.size()) {
        Read r{level[i].offset, 1, i, i};
        for (size_t k = i + 1; k < level.size(); ++k) {
          const size_t span = (level[k].offset - r.start) / kPageSize + 1;
          if (span > kReadPages || span > 2 * (k - i + 1)) break;
          r.pages = span;
          r.last = k;
        }
        if (taken + r.pages > kHoldPages) break;
        reads.push_back(r);
        taken += r.pages;
        i = r.last + 1;
      }
      {
        ReadScope scope(*this);
        if (!scope.status().ok()) {
          fail(scope.status());
          return LevelWalk::Done;
        }
        // The header as the walk began is the tree it reads (the root it
        // began with among it); another program's change since, even
        // before the first lock, begins the walk again.
        if (shared && refresh()) return LevelWalk::Changed;
        if (interrupted_) {
          fail(interrupted_status());
          return LevelWalk::Done;
        }
        char* into = buffer.data();
        for (const Read& r : reads) {
          const size_t bytes = r.pages * kPageSize;
          if (!tables::read_at(fd_, into, bytes, r.start)) {
            fail(Status::io_error(base_name(file_path_), CauseId::CannotReadPage, {{"offset", r.start}}));
            return LevelWalk::Done;
          }
          count_pages_read(r.pages, !options_.exclusive);
          into += bytes;
        }
      }
      // Handed out once the lock is let go: nothing waits for the checks.
      const char* from = buffer.data();
      for (const Read& r : reads) {
        for (size_t k = r.first; k <= r.last; ++k) {
          const char* page = take_in_page(level[k].offset, from + (level[k].offset - r.start), room);
          if (!page || !walk_page(level[k], page, bounds, next, next_bounds, each)) return LevelWalk::Done;
        }
        from += r.pages * kPageSize;
      }
    }
    level.swap(next);
    std::swap(bounds.bytes, next_bounds.bytes);
  }
  return LevelWalk::Done;
}

// One page of the walk, as read at w.offset and taken in (canonical,
// sound in shape): its entries checked and handed out, its children put on
// the next level. False when the walk ends here:
// damage (failed), or each asked to stop.
bool NtxFile::walk_page(const Wanted& w, const char* bytes, const LevelBounds& bounds, std::vector<Wanted>& next,
                        LevelBounds& next_bounds, const std::function<bool(const EntryRun&)>& each) {
  const PageView v(const_cast<char*>(bytes), geometry_);  // only read
  const int n = v.count();
  auto damage = [&](CauseId cause) {
    fail(Status::corruption(base_name(file_path_), cause, {{"offset", w.offset}}));
    return false;
  };
  if (n == 0 && w.offset != root_) return damage(CauseId::PageWithoutEntries);
  for (int i = 1; i < n; ++i)
    if (compare(v.key(i), v.recno(i), v.key(i - 1), v.recno(i - 1)) <= 0) return damage(CauseId::PageEntriesOutOfOrder);
  if (n > 0 && w.low != kNoBound && compare(v.key(0), v.recno(0), bounds.key(w.low), bounds.recno(w.low)) <= 0)
    return damage(CauseId::EntryOutsideItsPlace);
  if (n > 0 && w.high != kNoBound &&
      compare(v.key(n - 1), v.recno(n - 1), bounds.key(w.high), bounds.recno(w.high)) >= 0)
    return damage(CauseId::EntryOutsideItsPlace);
  if (!v.leaf()) {
    const uint32_t low = next_bounds.copy(bounds, w.low);
    uint32_t separator = kNoBound;
    for (int j = 0; j < n; ++j) {
      const uint32_t before = j == 0 ? low : separator;
      separator = next_bounds.add(v.key(j), v.recno(j));
      next.push_back({v.child(j), before, separator});
    }
    next.push_back({v.child(n), n == 0 ? low : separator, next_bounds.copy(bounds, w.high)});
  }
  if (n == 0) return true;
  const EntryRun run{.first = bytes + geometry_.slot(0),
                     .count = n,
                     .item_size = geometry_.item_size(),
                     .key_length = geometry_.key_length,
                     .ordered = true};
  return each(run);
}

// The walk in key order, with the checks of order the level walk makes:
// each entry after the one before it.
void NtxFile::walk_in_key_order(const std::function<bool(const EntryRun&)>& each) {
  bool met = false;
  std::string last_key;
  uint32_t last_recno = 0;
  for_each_run([&](const EntryRun& run) {
    for (int i = 0; i < run.count; ++i) {
      const bool in_order =
          i > 0 ? run.ordered || compare(run.key(i).data(), run.recno(i), run.key(i - 1).data(), run.recno(i - 1)) > 0
                : !met || compare(run.key(0).data(), run.recno(0), last_key.data(), last_recno) > 0;
      if (!in_order) {
        fail(Status::corruption(base_name(file_path_), CauseId::EntriesOutOfOrder));
        return false;
      }
    }
    met = true;
    last_key.assign(run.key(run.count - 1));
    last_recno = run.recno(run.count - 1);
    EntryRun checked = run;
    checked.ordered = true;
    return each(checked);
  });
}

}  // namespace tables::ntx
