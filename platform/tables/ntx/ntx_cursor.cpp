#include "platform/tables/ntx/ntx_file_internal.h"

#include <algorithm>
#include <string>
#include <vector>

// The cursor: walks down and across the tree, and the moves of a shared open
// that run on cached pages while nobody changed the file.

namespace tables::ntx {

using namespace ntx::format;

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
// appending the steps to path_. The leaf it ends on; null (path_ cleared)
// when there is none.
NtxFile::Page* NtxFile::descend_to(uint32_t offset, bool leftmost) {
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
      return p;
    }
    int i = leftmost ? 0 : n;
    path_.push_back({offset, i});
    offset = v.child(i);
    if (depth + 1 == kMaxDepth) fail(Status::corruption(base_name(file_path_), CauseId::TreeTooDeep));
  }
  path_.clear();
  return nullptr;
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
      if (depth >= kMaxDepth) fail(Status::corruption(base_name(file_path_), CauseId::TreeTooDeep));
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

// The steps to the entry after or before the current one: the page of the
// entry they reach, null when there is none.
NtxFile::Page* NtxFile::step_next() {
  Step& s = path_.back();
  Page* p = page(s.page);
  if (!p) return nullptr;
  PageView v = view(p);
  if (!v.leaf()) {
    s.index += 1;
    return descend_to(v.child(s.index), true);
  }
  if (s.index + 1 < v.count()) {
    s.index += 1;
    return p;
  }
  path_.pop_back();
  while (!path_.empty()) {
    Page* up = page(path_.back().page);
    if (!up) return nullptr;
    if (path_.back().index < view(up).count()) return up;
    path_.pop_back();
  }
  return nullptr;
}

NtxFile::Page* NtxFile::step_prev() {
  Step& s = path_.back();
  Page* p = page(s.page);
  if (!p) return nullptr;
  PageView v = view(p);
  if (!v.leaf()) return descend_to(v.child(s.index), false);
  if (s.index > 0) {
    s.index -= 1;
    return p;
  }
  path_.pop_back();
  while (!path_.empty()) {
    if (path_.back().index > 0) {
      path_.back().index -= 1;
      return page(path_.back().page);
    }
    path_.pop_back();
  }
  return nullptr;
}

// A walk begins on the entry the cursor is on now (none at eof).
void NtxFile::begin_walk(bool forward) {
  walk_steps_ = !path_.empty();
  walk_forward_ = forward;
  walk_went_back_ = false;
}

// Counts the entry a walk going one way has just stepped onto from the
// entry (from_key, from_recno). A tree whose
// pages are each reached once holds no more entries than its pages can hold,
// and gives them in index order: a walk that met more is going round a page
// reached from two places, and ends.
//
// Across another program's change the walk finds its entry again by key and
// steps on from there, so on a sound tree it still meets entries in index
// order, but it may meet more of them than the file holds: a key moved ahead
// of the cursor is met again. A step that crossed such a change therefore
// checks the order instead of the count: an entry not after the one the walk
// stood on (in the index's own order, either way) is a loop and ends the
// walk; one after it starts the count again. A walk that met an entry out of
// order on an earlier step is on a damaged tree and keeps its count, so that
// it ends within the bound however often the file changes under it.
bool NtxFile::walk_bounded(bool forward, bool crossed_change, Page* at, const char* from_key, uint32_t from_recno) {
  if (forward != walk_forward_) {
    walk_forward_ = forward;
    walk_steps_ = 1;  // the entry it stood on
  }
  if (!options_.exclusive) {  // an exclusive open is the only one: nobody changes the file under it
    PageView v = view(at);
    const int i = path_.back().index;
    const int c = compare(v.key(i), v.recno(i), from_key, from_recno);
    const bool in_order = forward ? c > 0 : c < 0;
    if (crossed_change && !in_order)
      return walk_ends(Status::corruption(base_name(file_path_), CauseId::WalkOutOfOrder));
    walk_went_back_ = walk_went_back_ || !in_order;
    if (crossed_change && !walk_went_back_) walk_steps_ = 1;
  }
  return ++walk_steps_ <= walk_most() || walk_past_bound();
}

// The most entries the file's pages can hold now: the walk's bound.
uint64_t NtxFile::walk_most() const {
  const uint64_t pages = file_end_ / kPageSize;
  return (pages > 1 ? pages - 1 : 0) * static_cast<uint64_t>(geometry_.max_items);
}

bool NtxFile::walk_past_bound() {
  return walk_ends(Status::corruption(base_name(file_path_), CauseId::WalkTooManyEntries, {{"most", walk_most()}}));
}

// Ends a walk that went round (a page is reached from two places) with
// what it met. Always false.
bool NtxFile::walk_ends(Status met) {
  fail(std::move(met));
  path_.clear();
  return false;
}

// A move of a shared open runs first on the cached pages alone, while the
// version and change count in the mapped header show that nobody changed
// the file: no system
// call then. When it needs a page from disk, or the file changed, it runs
// again under the read lock, after the cache was checked against the header
// and the cursor found its entry again. Pages are thus read from disk only
// under the lock, and cached pages are used only while they are current.
bool NtxFile::move(Move m, std::string_view key, uint32_t recno) {
  const bool ok = move_to(m, key, recno);
  let_go_of_left_pages();
  return ok;
}

bool NtxFile::move_to(Move m, std::string_view key, uint32_t recno) {
  if (fd_ < 0) return false;
  if (torn_ || interrupted_) {
    error_ = interrupted_status();
    path_.clear();
    set_current();
    return false;
  }
  blocks_this_move_ = 0;
  if (options_.exclusive || holding_) {
    error_ = Status();
    trim_cache();
    return do_move(m, key, recno, false, false);
  }
  if (map_ && mapped_unchanged()) {
    saved_path_ = path_;
    saved_key_ = cur_key_;
    uint32_t cur_recno = cur_recno_;
    bool bof = bof_;
    uint64_t walk_steps = walk_steps_;
    bool walk_forward = walk_forward_;
    bool walk_went_back = walk_went_back_;
    cached_only_ = true;
    missed_ = false;
    bool ok = do_move(m, key, recno, false, false);
    cached_only_ = false;
    if (!missed_) return ok;
    path_.swap(saved_path_);
    cur_key_.swap(saved_key_);
    cur_recno_ = cur_recno;
    bof_ = bof;
    walk_steps_ = walk_steps;
    walk_forward_ = walk_forward;
    walk_went_back_ = walk_went_back;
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
  const bool changed = refresh();
  if (interrupted_) {
    fail(interrupted_status());
    path_.clear();
    set_current();
    return false;
  }
  // The cursor finds its entry again after another program's change: the
  // pages it reads again are no loop, and the bound is the file's size now.
  const bool crossed_change = changed && !path_.empty();
  if (crossed_change) {
    bool exact;
    std::string k = cur_key_;
    locate(k, cur_recno_, false, exact);
    relocated = !exact;
  }
  trim_cache();
  return do_move(m, key, recno, relocated, crossed_change);
}

// crossed_change: another program changed the file since the cursor's last
// move, and the cursor found its entry again; relocated: that entry was gone
// and the cursor is on the entry after it.
bool NtxFile::do_move(Move m, std::string_view key, uint32_t recno, bool relocated, bool crossed_change) {
  bool ok = false;
  switch (m) {
    case Move::First:
    case Move::Last:
      path_.clear();
      ok = descend_to(root_, m == Move::First) != nullptr;
      begin_walk(m == Move::First);
      bof_ = !ok;
      break;
    case Move::Next: {
      bof_ = false;
      Page* at = path_.empty() ? nullptr : relocated ? page(path_.back().page) : step_next();
      if (!at || !walk_bounded(true, crossed_change, at, cur_key_.data(), cur_recno_)) path_.clear();
      ok = !path_.empty();
      break;
    }
    case Move::Prev:
      if (path_.empty()) {  // from eof: the last entry
        ok = descend_to(root_, false) != nullptr;
        begin_walk(false);
        bof_ = !ok;
        break;
      } else {
        std::vector<Step> here = path_;
        Page* at = step_prev();
        ok = at != nullptr;
        if (ok) {
          ok = walk_bounded(false, crossed_change, at, cur_key_.data(), cur_recno_);
          bof_ = false;
        } else {
          path_ = std::move(here);  // before the first entry: stay on it
          bof_ = true;
          walk_steps_ = 1;
        }
      }
      break;
    case Move::Seek:
      locate(key, 0, true, ok);
      begin_walk(true);
      bof_ = false;
      break;
    case Move::SeekEntry:
      locate(key, recno, false, ok);
      begin_walk(true);
      bof_ = false;
      break;
  }
  set_current();
  return ok;
}

Status NtxFile::under_read_lock(const std::function<void()>& look) {
  if (fd_ < 0) return Status::invalid("", CauseId::IndexNotOpen);
  ReadScope scope(*this);
  if (!scope.status().ok()) return scope.status();
  look();
  return Status();
}

bool NtxFile::first() { return move(Move::First, {}, 0); }
bool NtxFile::last() { return move(Move::Last, {}, 0); }
bool NtxFile::next() { return !path_.empty() && move(Move::Next, {}, 0); }

void NtxFile::for_each_run(const std::function<bool(const EntryRun&)>& each) {
  // A writable open's own updates would leave its blocks behind the file.
  const bool scan = options_.read_only && !scanning_;
  if (scan) begin_scan();
  for (bool on = first(); on && each(run_from_here()); on = next()) {
  }
  if (scan) end_scan();
}

// The run that starts at the current entry: the entry and, when it is on a
// leaf that nobody changed since it was read, the entries after it there.
// Those steps cross no change: they are counted, and on a shared open
// checked for order, as walk_bounded() counts and checks a step of next(),
// the count once for them all (the order checks say whether the run is
// ordered). The cursor moves to the run's last entry;
// when the bound ends the walk inside the run, the run holds the entries
// before that step and the cursor is at eof with the error. REQUIRES: the
// cursor is on an entry, reached by first() or next().
EntryRun NtxFile::run_from_here() {
  EntryRun run{.count = 1, .item_size = geometry_.item_size(), .key_length = geometry_.key_length};
  Step& s = path_.back();
  auto it = cache_.find(s.page);
  if (it == cache_.end() || it->second->generation != generation_) {
    // The move that reached the entry read its page; should the page be gone
    // all the same, the entry goes alone, as the cursor holds it.
    run_item_.assign(8, '\0');
    run_item_.append(cur_key_);
    put32(run_item_.data() + 4, cur_recno_);
    run.first = run_item_.data();
    return run;
  }
  Page* p = it->second.get();
  const PageView v = view(p);
  run.first = p->bytes + geometry_.slot(s.index);
  const bool shared = !options_.exclusive && !holding_;
  if (!v.leaf() || torn_ || interrupted_ || (shared && !(map_ && mapped_unchanged()))) return run;
  const int from = s.index;
  const uint64_t most = walk_most(), left = most > walk_steps_ ? most - walk_steps_ : 0;
  const int after = v.count() - 1 - from;  // the entries after the current one
  const int taken = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(after), left));
  if (!options_.exclusive) {
    run.ordered = true;
    for (int i = from; run.ordered && i < from + taken; ++i)
      run.ordered = compare(v.key(i + 1), v.recno(i + 1), v.key(i), v.recno(i)) > 0;
    walk_went_back_ = walk_went_back_ || !run.ordered;
  }
  walk_steps_ += static_cast<uint64_t>(taken);
  run.count += taken;
  if (taken < after) {
    walk_past_bound();
    set_current();
    return run;
  }
  if (taken > 0) {
    s.index = from + taken;
    cur_key_.assign(v.key(s.index), static_cast<size_t>(geometry_.key_length));
    cur_recno_ = v.recno(s.index);
  }
  return run;
}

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

}  // namespace tables::ntx
