#include "platform/tables/ntx/ntx_build.h"

#include <algorithm>
#include <cstring>

namespace tables::ntx {

using namespace ntx::format;

void write_ntx_header(char* h, const NtxBuildParams& params, uint32_t root) {
  const Geometry g{params.key_length, max_items_for(params.key_length)};
  std::memset(h, 0, kPageSize);
  put16(h + kOffSignature, kSignature);
  put16(h + kOffVersion, 1);
  put32(h + kOffRoot, root);
  put32(h + kOffFree, 0);
  put16(h + kOffItemSize, static_cast<uint16_t>(g.item_size()));
  put16(h + kOffKeyLength, static_cast<uint16_t>(g.key_length));
  put16(h + kOffDecimals, static_cast<uint16_t>(params.decimals));
  put16(h + kOffMaxItems, static_cast<uint16_t>(g.max_items));
  put16(h + kOffHalf, static_cast<uint16_t>(g.max_items / 2));
  size_t n = std::min(params.expr_text.size(), static_cast<size_t>(kExprBytes - 1));
  std::memcpy(h + kOffExpr, params.expr_text.data(), n);
  h[kOffUnique] = params.unique ? 1 : 0;
  h[kOffDescending] = params.descending ? 1 : 0;
  if (params.table_generation) {
    std::memcpy(h + kOffGenerationTag, kGenerationTag, 4);
    put64(h + kOffGeneration, params.table_generation);
  }
}

NtxPageWriter::NtxPageWriter(const NtxBuildParams& params, uint64_t entries, PutPage put)
    : params_(params),
      geometry_{params.key_length, max_items_for(params.key_length)},
      put_(std::move(put)),
      entries_(entries) {
  // Pages on a level: each but the last takes max entries plus one
  // separator for the level above; then the entries are spread evenly.
  const uint64_t max = static_cast<uint64_t>(geometry_.max_items);
  for (uint64_t n = entries;;) {
    Level l;
    l.pages = n <= max ? 1 : (n + 1 + max) / (max + 1);
    l.keys = n - (l.pages - 1);
    l.first = 1 + total_pages_;
    total_pages_ += l.pages;
    levels_.push_back(std::move(l));
    if (levels_.back().pages == 1) break;
    n = levels_.back().pages - 1;
  }
  for (Level& l : levels_) begin_page(l);
}

int NtxPageWriter::entries_on(const Level& l) const {
  return static_cast<int>(l.keys / l.pages + (l.page < l.keys % l.pages ? 1 : 0));
}

void NtxPageWriter::begin_page(Level& l) {
  l.bytes.resize(kPageSize);
  init_page(l.bytes.data(), geometry_);
  l.count = 0;
}

// An entry for `level`: the next one on its page, or, right after a page of
// it was done, the separator that goes up to the level above.
bool NtxPageWriter::entry(size_t level, const char* key, uint32_t recno) {
  Level& l = levels_[level];
  if (l.between) {
    l.between = false;
    return entry(level + 1, key, recno);
  }
  PageView v(l.bytes.data(), geometry_);
  v.set_recno(l.count, recno);
  v.set_key(l.count, key);
  ++l.count;
  if (level == 0 && l.count == entries_on(l)) return page_done(0);
  return true;
}

// A page of the level below `level` is done at offset: the next child of
// the page being filled, its last one when all its entries are in.
bool NtxPageWriter::child_done(size_t level, uint32_t offset) {
  Level& l = levels_[level];
  PageView(l.bytes.data(), geometry_).set_child(l.count, offset);
  return l.count == entries_on(l) ? page_done(level) : true;
}

bool NtxPageWriter::page_done(size_t level) {
  Level& l = levels_[level];
  PageView(l.bytes.data(), geometry_).set_count(l.count);
  const uint32_t offset = static_cast<uint32_t>((l.first + l.page) * kPageSize);
  ok_ = ok_ && put_(offset, l.bytes.data());
  if (++l.page < l.pages) {
    l.between = true;
    begin_page(l);
  }
  return level + 1 < levels_.size() ? child_done(level + 1, offset) : ok_;
}

bool NtxPageWriter::add(const char* key, uint32_t recno) {
  if (added_ == entries_) return ok_ = false;
  ++added_;
  return entry(0, key, recno) && ok_;
}

bool NtxPageWriter::finish() {
  if (added_ != entries_) return ok_ = false;
  // An index of no entries is one empty leaf, which no entry finished.
  if (levels_[0].page == 0 && entries_on(levels_[0]) == 0) page_done(0);
  char header[kPageSize];
  write_ntx_header(header, params_, static_cast<uint32_t>(levels_.back().first * kPageSize));
  ok_ = ok_ && put_(0, header);
  return ok_;
}

void order_entries(const NtxBuildParams& params, std::vector<std::pair<std::string, uint32_t>>& entries) {
  const size_t klen = static_cast<size_t>(params.key_length);
  for (auto& e : entries) {
    if (e.first.size() != klen) e.first.resize(klen, ' ');
  }
  std::sort(entries.begin(), entries.end());
  if (params.unique) {
    auto last =
        std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    entries.erase(last, entries.end());
  }
  if (params.descending) std::reverse(entries.begin(), entries.end());
}

}  // namespace tables::ntx
