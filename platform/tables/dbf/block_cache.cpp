#include "platform/tables/dbf/block_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/tables/files/file_io.h"

namespace tables::dbf {

namespace {

constexpr size_t kLargeRun = 2 << 20;  // the size of the system's large pages
constexpr size_t kFirstRun = 2 * BlockCache::kBlock;

// First runs that caches of this process let go, kept for the next cache:
// every exclusive open of a small table needs one, and mapping and
// unmapping it each time costs far more than the open itself (the unmap
// flushes the processors' address caches).
constexpr size_t kFirstRunsKept = 4;
struct KeptRuns {
  std::mutex guard;
  std::vector<char*> runs;
};
KeptRuns& kept_runs() {
  static KeptRuns* kept = new KeptRuns;  // runs may be given back after exit starts
  return *kept;
}

char* kept_first_run() {
  KeptRuns& kept = kept_runs();
  std::lock_guard lock(kept.guard);
  if (kept.runs.empty()) return nullptr;
  char* run = kept.runs.back();
  kept.runs.pop_back();
  return run;
}

// false: not kept, the caller unmaps it.
bool keep_first_run(char* run) {
  KeptRuns& kept = kept_runs();
  std::lock_guard lock(kept.guard);
  if (kept.runs.size() >= kFirstRunsKept) return false;
  kept.runs.push_back(run);
  return true;
}

// size bytes of fresh memory, made present now; nullptr when there is none.
char* map_present(size_t size) {
  void* run = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return run == MAP_FAILED ? nullptr : static_cast<char*>(run);
}

// kLargeRun bytes of fresh memory at an address aligned to its size, asked
// to be backed by one large page and made present now; nullptr when there
// is none. Where the system gives no large pages, the run is made of small
// ones, present all the same.
char* map_large_run() {
  void* wide = ::mmap(nullptr, 2 * kLargeRun, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(wide);
  const uintptr_t aligned = (start + kLargeRun - 1) & ~(uintptr_t{kLargeRun} - 1);
  if (aligned > start) ::munmap(wide, aligned - start);
  if (const uintptr_t tail = start + 2 * kLargeRun - (aligned + kLargeRun); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + kLargeRun), tail);
  char* run = reinterpret_cast<char*>(aligned);
  (void)::madvise(run, kLargeRun, MADV_HUGEPAGE);
  if (::madvise(run, kLargeRun, MADV_POPULATE_WRITE) != 0) {
    for (size_t at = 0; at < kLargeRun; at += 4096) run[at] = 0;  // a system without that advice
  }
  return run;
}

}  // namespace

void BlockCache::Unmap::operator()(char* run) const {
  if (size != kFirstRun || !keep_first_run(run)) ::munmap(run, size);
}

// Room for one more block: a new run twice as large as the last (two
// blocks at first, 64 KiB), mapped present at once. Past 256 KiB each run
// is 2 MiB, one large page where the system has them: on a virtual machine
// every small page a process touches first costs far more than filling it
// (a first pass over a table paid more for its pages than for its reads),
// and a large page is paid once.
char* BlockCache::room() {
  if (free_.empty()) {
    size_t size = runs_.empty() ? kFirstRun : 2 * runs_.back().get_deleter().size;
    if (size > kLargeRun / 8) size = kLargeRun;
    char* run = size == kLargeRun ? map_large_run() : nullptr;
    if (size == kFirstRun) run = kept_first_run();
    if (run == nullptr && size != kLargeRun) run = map_present(size);
    if (run == nullptr) return nullptr;
    runs_.emplace_back(run, Unmap{size});
    for (size_t i = size / kBlock; i-- > 0;) free_.push_back(run + i * kBlock);
  }
  char* at = free_.back();
  free_.pop_back();
  return at;
}

BlockCache::Block* BlockCache::load(int fd, uint64_t number, bool walking) {
  auto it = blocks_.find(number);
  if (it != blocks_.end()) return &it->second;
  // A walk in file order reads each block once: past kStreamBytes it takes
  // the room of the block read longest ago, rather than fresh memory,
  // which the kernel clears before it gives it. (A read here and there
  // that crosses into the next block is no walk.)
  const bool streaming = walking && number == last_loaded_ + 1;
  last_loaded_ = number;
  while ((held_ + kBlock > limit_ || (streaming && held_ + kBlock > kStreamBytes)) && !loaded_.empty()) {
    auto gone = blocks_.find(loaded_.front());
    free_.push_back(gone->second.bytes);
    blocks_.erase(gone);
    loaded_.pop_front();
    held_ -= kBlock;
  }
  Block b;
  b.bytes = room();
  if (b.bytes == nullptr) return nullptr;
  const uint64_t start = number * kBlock;
  const uint64_t want = size_ == UINT64_MAX ? kBlock : std::min(kBlock, size_ - std::min(size_, start));
  ssize_t got = static_cast<ssize_t>(want);
  // A file cut short elsewhere meanwhile is read on to its end.
  if (size_ == UINT64_MAX || (want > 0 && !tables::read_at(fd, b.bytes, want, start)))
    got = tables::read_up_to(fd, b.bytes, kBlock, start);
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
    Block* b = load(fd, number, walking);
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
  if (size_ != UINT64_MAX) size_ = std::max(size_, end);
}

void BlockCache::clear() {
  last_from_ = last_to_ = UINT64_MAX;
  last_loaded_ = UINT64_MAX;
  blocks_.clear();
  loaded_.clear();
  free_.clear();
  runs_.clear();
  held_ = 0;
  size_ = UINT64_MAX;
}

}  // namespace tables::dbf
