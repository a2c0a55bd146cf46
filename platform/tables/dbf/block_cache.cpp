#include "platform/tables/dbf/block_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/tables/files/file_io.h"

namespace tables::dbf {

void BlockCache::Unmap::operator()(char* run) const { ::munmap(run, size); }

// Room for one more block: a new run twice as large as the last (two
// blocks at first, at most 64), mapped present at once.
char* BlockCache::room() {
  if (free_.empty()) {
    const size_t blocks = runs_.empty() ? 2 : std::min<size_t>(64, 2 * (runs_.back().get_deleter().size / kBlock));
    const size_t size = blocks * kBlock;
    void* run = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (run == MAP_FAILED) return nullptr;
    runs_.emplace_back(static_cast<char*>(run), Unmap{size});
    for (size_t i = blocks; i-- > 0;) free_.push_back(static_cast<char*>(run) + i * kBlock);
  }
  char* at = free_.back();
  free_.pop_back();
  return at;
}

BlockCache::Block* BlockCache::load(int fd, uint64_t number) {
  auto it = blocks_.find(number);
  if (it != blocks_.end()) return &it->second;
  while (held_ + kBlock > limit_ && !loaded_.empty()) {
    auto gone = blocks_.find(loaded_.front());
    free_.push_back(gone->second.bytes);
    blocks_.erase(gone);
    loaded_.pop_front();
    held_ -= kBlock;
  }
  Block b;
  b.bytes = room();
  if (b.bytes == nullptr) return nullptr;
  const ssize_t got = tables::read_up_to(fd, b.bytes, kBlock, number * kBlock);
  if (got < 0) {
    free_.push_back(b.bytes);
    return nullptr;
  }
  b.valid = static_cast<uint64_t>(got);
  loaded_.push_back(number);
  held_ += kBlock;
  return &blocks_.emplace(number, std::move(b)).first->second;
}

bool BlockCache::held(uint64_t offset, size_t size) const {
  for (uint64_t number = offset / kBlock; number * kBlock < offset + size; ++number) {
    auto it = blocks_.find(number);
    if (it == blocks_.end() || number * kBlock + it->second.valid < std::min(offset + size, (number + 1) * kBlock))
      return false;
  }
  return true;
}

bool BlockCache::read(int fd, uint64_t offset, size_t size, char* out) {
  const bool walking = offset == last_to_ || offset + size == last_from_;
  last_from_ = offset;
  last_to_ = offset + size;
  // Blocks for reads here and there only while there is room for them: a
  // table that fits is read once, a larger one a record at a time.
  if (!walking && held_ + kBlock > limit_ && !held(offset, size)) return false;
  while (size > 0) {
    uint64_t number = offset / kBlock, at = offset % kBlock;
    Block* b = load(fd, number);
    if (b == nullptr || at >= b->valid) return false;
    size_t n = static_cast<size_t>(std::min<uint64_t>(size, b->valid - at));
    if (n < size && b->valid < kBlock) return false;  // the file ends inside
    std::memcpy(out, b->bytes + at, n);
    out += n;
    offset += n;
    size -= n;
  }
  return true;
}

void BlockCache::wrote(uint64_t offset, std::string_view data) {
  uint64_t end = offset + data.size();
  for (uint64_t number = offset / kBlock; number * kBlock < end; ++number) {
    auto it = blocks_.find(number);
    if (it == blocks_.end()) continue;
    Block& b = it->second;
    uint64_t start = number * kBlock;
    uint64_t lo = std::max(offset, start), hi = std::min(end, start + kBlock);
    if (lo > start + b.valid) continue;  // past a gap of bytes not held here
    std::memcpy(b.bytes + (lo - start), data.data() + (lo - offset), hi - lo);
    b.valid = std::max(b.valid, hi - start);
  }
}

void BlockCache::clear() {
  last_from_ = last_to_ = UINT64_MAX;
  blocks_.clear();
  loaded_.clear();
  free_.clear();
  runs_.clear();
  held_ = 0;
}

}  // namespace tables::dbf
