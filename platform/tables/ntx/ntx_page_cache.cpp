#include "platform/tables/ntx/ntx_file_internal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/tables/files/file_io.h"

// The pages of an open index: read on first use, brought to canonical form
// and checked, kept while current; the free list; the order of entries.

namespace tables::ntx {

using namespace ntx::format;

namespace {

// Past this many cached pages the cache is emptied between operations.
constexpr size_t kMaxCachedPages = 16384;

// A walk over every entry (for_each_run()) reads blocks of at most this
// many pages and keeps at most kScanHeldPages of what it read ahead and did
// not take yet: the leaves it walks and the pages of each level above lie
// in different parts of the file. One move reads at most kScanBlocksPerMove
// blocks, so that the read lock it holds covers at most that many blocks
// and the pages of a path read one by one.
constexpr size_t kScanBlockPages = 64;
constexpr size_t kScanHeldPages = 4 * kScanBlockPages;
constexpr int kScanBlocksPerMove = 4;

int sign(int c) { return (c > 0) - (c < 0); }

// Whether a page that starts with these four bytes may be a free one: no
// item count and first slot of a page of entries (a free page starts with
// the next free page's offset, whose low half is 0 or at least 1024).
bool looks_free_page(const char* first4, const Geometry& g) {
  int n = get16(first4), first = get16(first4 + 2);
  return n < 1 || n > g.max_items || first < g.slots_start() || first + g.item_size() > static_cast<int>(kPageSize);
}

std::atomic<uint64_t> g_shared_pages_read{0};
std::atomic<uint64_t> g_index_pages_read{0};

}  // namespace

void count_pages_read(uint64_t pages, bool shared) {
  g_index_pages_read.fetch_add(pages, std::memory_order_relaxed);
  if (shared) g_shared_pages_read.fetch_add(pages, std::memory_order_relaxed);
}

uint64_t shared_pages_read() { return g_shared_pages_read.load(std::memory_order_relaxed); }
uint64_t index_pages_read() { return g_index_pages_read.load(std::memory_order_relaxed); }

void NtxFile::trim_cache() {
  // Pages a held change has still to write stay.
  if (cache_.size() > kMaxCachedPages && !header_due_) cache_.clear();
}

void NtxFile::begin_scan() {
  scanning_ = true;
  scan_read_ = scan_taken_ = 0;
}

void NtxFile::end_scan() {
  scanning_ = false;
  blocks_.clear();
  spare_pages_.clear();
}

// The page at offset from a block the scan holds, or from one it reads now
// when the move may read. Null when the move may not read, when no block is
// worth reading for it, or when the block ends before the page: then the
// page is read alone, which says what is wrong with it. REQUIRES: offset is
// a page inside the file.
std::unique_ptr<NtxFile::Page> NtxFile::scanned_page(uint32_t offset) {
  for (Block& b : blocks_) {
    const uint64_t i = (offset - b.start) / kPageSize;
    if (offset >= b.start && i < b.pages && b.page[i]) {
      b.used = ++block_uses_;
      --b.left;
      ++scan_taken_;
      return std::move(b.page[i]);
    }
  }
  if (cached_only_ || blocks_this_move_ >= kScanBlocksPerMove) return nullptr;
  uint64_t start = 0;
  size_t want = 0;
  if (!block_to_read(offset, start, want)) return nullptr;
  ++blocks_this_move_;
  Block& b = room_for(want);
  b.start = start;
  b.page.resize(want);
  iovec into[kScanBlockPages];
  for (size_t i = 0; i < want; ++i) {
    if (!b.page[i]) b.page[i] = spare_page();
    into[i] = {b.page[i]->bytes, kPageSize};
  }
  const ssize_t got = tables::read_into(fd_, into, static_cast<int>(want), b.start);
  b.pages = b.left = got > 0 ? static_cast<size_t>(got) / kPageSize : 0;
  scan_read_ += b.pages;
  g_index_pages_read.fetch_add(b.pages, std::memory_order_relaxed);
  b.used = ++block_uses_;
  const uint64_t i = (offset - b.start) / kPageSize;
  if (i >= b.pages) return nullptr;
  --b.left;
  ++scan_taken_;
  return std::move(b.page[i]);
}

// Which pages the walk reads ahead with the page at offset. The pages it
// goes to next from the page above it (the children from this one on) tell
// how the leaves lie. Where at least half of them follow one another in the
// file as in key order, within the block of kScanBlockPages around the page
// (a freshly built index lays its pages out so), the leaves after them lie
// there too: the whole block. Else (an index that has lived, whose pages
// split off at the file's end or were taken again when freed) the most of
// them that lie around this one within a block's length with at most as
// many other pages among them. While the walk has read more than twice what
// it took (and the pages it may hold besides) it reads no whole block.
// False: the page is read alone.
bool NtxFile::block_to_read(uint32_t offset, uint64_t& start, size_t& pages) {
  constexpr uint64_t kBlockBytes = kScanBlockPages * kPageSize;
  start = offset / kBlockBytes * kBlockBytes;
  pages = static_cast<size_t>(std::min<uint64_t>(kScanBlockPages, (file_end_ - start) / kPageSize));
  const uint64_t end = start + pages * kPageSize;
  const bool whole_may = scan_read_ + pages <= 2 * scan_taken_ + kScanHeldPages;
  auto above = path_.empty() ? cache_.end() : cache_.find(path_.back().page);
  if (above == cache_.end() || above->second->generation != generation_) return whole_may;
  const PageView v = view(above->second.get());
  const int from = path_.back().index;
  if (v.leaf() || from > v.count() || v.child(from) != offset) return whole_may;
  next_pages_.clear();
  size_t in_order = 1;
  for (int j = from; j <= v.count(); ++j) {
    const uint32_t child = v.child(j);
    if (child >= kPageSize && child % kPageSize == 0 && child + kPageSize <= file_end_) next_pages_.push_back(child);
    in_order += j > from && child == v.child(j - 1) + kPageSize && child >= start && child < end;
  }
  if (whole_may && next_pages_.size() > 1 && 2 * in_order >= next_pages_.size()) return true;
  std::sort(next_pages_.begin(), next_pages_.end());
  next_pages_.erase(std::unique(next_pages_.begin(), next_pages_.end()), next_pages_.end());
  const size_t at = static_cast<size_t>(std::lower_bound(next_pages_.begin(), next_pages_.end(), offset) -
                                        next_pages_.begin());
  size_t first = at, last = at;
  for (size_t a = at + 1; a-- > 0 && offset - next_pages_[a] < kBlockBytes;) {
    for (size_t b = at; b < next_pages_.size() && next_pages_[b] - next_pages_[a] < kBlockBytes; ++b) {
      const uint64_t span = (next_pages_[b] - next_pages_[a]) / kPageSize + 1;
      if (span <= 2 * (b - a + 1) && b - a > last - first) {
        first = a;
        last = b;
      }
    }
  }
  if (first == last) return false;
  start = next_pages_[first];
  pages = static_cast<size_t>((next_pages_[last] - next_pages_[first]) / kPageSize + 1);
  return true;
}

// A block to read `pages` pages into: blocks whose pages were all taken
// are free, and while the blocks would hold more than kScanHeldPages pages
// not taken, the one used longest ago lets its pages go.
NtxFile::Block& NtxFile::room_for(size_t pages) {
  size_t left = 0;
  for (const Block& b : blocks_) left += b.left;
  while (left + pages > kScanHeldPages) {
    Block* oldest = nullptr;
    for (Block& b : blocks_)
      if (b.left > 0 && (!oldest || b.used < oldest->used)) oldest = &b;
    if (!oldest) break;
    left -= oldest->left;
    let_go_of(*oldest);
  }
  for (Block& b : blocks_)
    if (b.left == 0) {
      let_go_of(b);
      return b;
    }
  return blocks_.emplace_back();
}

// A page object to fill: one let go before, or a new one.
std::unique_ptr<NtxFile::Page> NtxFile::spare_page() {
  if (spare_pages_.empty()) return std::make_unique<Page>();
  std::unique_ptr<Page> p = std::move(spare_pages_.back());
  spare_pages_.pop_back();
  return p;
}

// A block's pages not taken go back to be filled again (a few of them).
void NtxFile::let_go_of(Block& b) {
  for (std::unique_ptr<Page>& p : b.page)
    if (p && spare_pages_.size() < kScanBlockPages) spare_pages_.push_back(std::move(p));
  b.page.clear();
  b.pages = b.left = 0;
}

size_t NtxFile::pages_held() const {
  size_t held = cache_.size() + spare_pages_.size();
  for (const Block& b : blocks_)
    held +=
        static_cast<size_t>(std::count_if(b.page.begin(), b.page.end(), [](const auto& p) { return p != nullptr; }));
  return held;
}

void NtxFile::drop_blocks() {
  for (Block& b : blocks_) let_go_of(b);
}

// Between the moves of a scan the cache holds the pages of the cursor's path
// alone: a walk in one direction does not come back to a page it left. (A
// cache no larger than the path, which a move down leaves, is small enough
// as it is.)
void NtxFile::let_go_of_left_pages() {
  if (!scanning_ || cache_.size() <= path_.size()) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (on_path(path_, it->first)) {
      ++it;
      continue;
    }
    if (spare_pages_.size() < kScanBlockPages) spare_pages_.push_back(std::move(it->second));
    it = cache_.erase(it);
  }
}

NtxFile::Page* NtxFile::page(uint32_t offset) {
  auto it = cache_.find(offset);
  if (it != cache_.end() && it->second->generation == generation_) {
    // A held change keeps what a page held before it first changes it.
    if (holding_ && offset < change_end_ && !options_.exclusive) remember_before(offset, it->second->bytes);
    return it->second.get();
  }
  const bool inside = offset >= kPageSize && offset % kPageSize == 0 && offset + kPageSize <= file_end_;
  std::unique_ptr<Page> p = scanning_ && inside ? scanned_page(offset) : nullptr;
  const bool read = p != nullptr;  // its bytes are in already
  if (cached_only_ && !read) {
    missed_ = true;
    return nullptr;
  }
  auto name = [this] { return base_name(file_path_); };
  // A page read before another program's change is read again.
  if (it != cache_.end()) {
    if (!p) p = std::move(it->second);
    cache_.erase(it);
  }
  if (!inside) {
    fail(Status::corruption(name(), CauseId::PageOffsetOutsideFile, {{"offset", offset}}));
    return nullptr;
  }
  if (!options_.exclusive) g_shared_pages_read.fetch_add(1, std::memory_order_relaxed);
  if (!read) {
    if (!p) p = scanning_ ? spare_page() : std::make_unique<Page>();
    g_index_pages_read.fetch_add(1, std::memory_order_relaxed);
    if (!tables::read_at(fd_, p->bytes, kPageSize, offset)) {
      fail(Status::io_error(name(), CauseId::CannotReadPage, {{"offset", offset}}));
      return nullptr;
    }
  }
  if (!take_in_page(offset, p->bytes, p->bytes)) return nullptr;
  p->generation = generation_;
  Page* raw = p.get();
  cache_.emplace(offset, std::move(p));
  if (holding_ && offset < change_end_ && !options_.exclusive) remember_before(offset, raw->bytes);
  return raw;
}

const char* NtxFile::take_in_page(uint32_t offset, const char* bytes, char* room) {
  auto name = [this] { return base_name(file_path_); };
  int n = get16(bytes);
  if (n > geometry_.max_items) {
    fail(Status::corruption(name(), CauseId::PageHoldsTooManyItems,
                            {{"offset", offset}, {"items", n}, {"most", geometry_.max_items}}));
    return nullptr;
  }
  // Bring the page to canonical form: slot i at its fixed place.
  const bool canonical = std::memcmp(bytes + 2, canonical_slots_.data(), static_cast<size_t>(2 * (n + 1))) == 0;
  if (!canonical) {
    char fixed[kPageSize];
    init_page(fixed, geometry_);
    put16(fixed, static_cast<uint16_t>(n));
    for (int i = 0; i <= n; ++i) {
      int from = get16(bytes + 2 + 2 * i);
      if (from < 2 || from + geometry_.item_size() > static_cast<int>(kPageSize)) {
        fail(Status::corruption(name(), CauseId::PageItemOutside, {{"offset", offset}}));
        return nullptr;
      }
      std::memcpy(fixed + geometry_.slot(i), bytes + from, static_cast<size_t>(geometry_.item_size()));
    }
    std::memcpy(room, fixed, kPageSize);
    bytes = room;
  }
  // A leaf has no children at all, an inner page one for every slot up to
  // the count: a page with some missing would hide the entries below them.
  const bool leaf = get32(bytes + geometry_.slot(0)) == 0;
  for (int i = 1; i <= n; ++i) {
    if ((get32(bytes + geometry_.slot(i)) == 0) != leaf) {
      fail(Status::corruption(name(), leaf ? CauseId::PageChildInLeaf : CauseId::PageChildMissing,
                              {{"offset", offset}, {"number", i}}));
      return nullptr;
    }
  }
  return bytes;
}

int NtxFile::compare_prefix(const char* entry, std::string_view key) const {
  int c = sign(std::memcmp(entry, key.data(), key.size()));
  return descending_ ? -c : c;
}

Status NtxFile::loop_at(uint32_t offset) const {
  return Status::corruption(base_name(file_path_), CauseId::PageLoop, {{"offset", offset}});
}

uint32_t NtxFile::allocate_page() {
  if (free_) {
    uint32_t off = free_;
    // A free page is read as one, never as a page of entries (which it is
    // not: its first four bytes are the next free page's offset, the rest
    // zeros). One that cannot be taken (unreadable, or not a free page after
    // all) is left where it is: the file grows instead, and the tree holds
    // no damage for it.
    char link[4];
    bool readable = off >= kPageSize && off % kPageSize == 0 && off + kPageSize <= file_end_ && off != root_;
    auto it = cache_.find(off);
    if (readable && it != cache_.end() && it->second->generation == generation_) {
      std::memcpy(link, it->second->bytes, sizeof link);
    } else if (readable && cached_only_) {
      missed_ = true;
      readable = false;
    } else if (readable) {
      readable = tables::read_at(fd_, link, sizeof link, off);
    }
    if (readable && looks_free_page(link, geometry_)) {
      // A held change keeps the free page as it was before taking it.
      if (holding_ && !options_.exclusive && off < change_end_) {
        if (it != cache_.end() && it->second->generation == generation_) {
          remember_before(off, it->second->bytes);
        } else {
          char was[kPageSize];
          if (tables::read_at(fd_, was, kPageSize, off)) remember_before(off, was);
        }
      }
      uint32_t next = get32(link);
      free_ = (next % kPageSize || next + kPageSize > file_end_ || next == off) ? 0 : next;
      std::unique_ptr<Page>& p = cache_[off];  // a cached page object is kept: it may still be pointed at
      if (!p) p = std::make_unique<Page>();
      init_page(p->bytes, geometry_);
      p->generation = generation_;
      return off;
    }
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

}  // namespace tables::ntx
