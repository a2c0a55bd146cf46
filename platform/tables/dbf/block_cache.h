// File blocks kept in memory for an open that no other open shares (an
// exclusive table): a record read comes from memory once its block has been
// read. Blocks are read for records read one after another (a walk in file
// order), and for reads here and there (a SEEK, a walk in index order) while
// the cache has room; once it is full, such a read is left to the owner,
// which reads just the bytes it needs, as a shared open does, so a table
// larger than the cache costs no more than through a shared open. The owner
// reports each of its writes, so the cached bytes stay those of the file,
// and clears the cache when the file is cut or replaced.
//
// Blocks are 32 KiB at fixed file offsets; the last one may be partial. When
// the cache holds more than its limit, the block read longest ago goes; a
// walk in file order (each block read right after the one before it) holds
// no more than kStreamBytes the same way, as it does not come back.
//
// The blocks' memory is mapped in growing runs, each made present as it is
// mapped, the larger ones as large pages where the system has them: a fresh
// process touching new memory page by page would pay a fault for every
// page, which costs more than the reads themselves. The first run (two
// blocks, all a small table needs) is kept for the process's next cache
// when this one lets go of it (a few such runs at most), so an open of a
// small table maps and unmaps nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tables::dbf {

class BlockCache {
 public:
  static constexpr uint64_t kBlock = 32 << 10;
  static constexpr uint64_t kStreamBytes = 2 << 20;

  explicit BlockCache(size_t limit_bytes = 64 << 20) : limit_(limit_bytes) {}

  // Copies size bytes at offset of the file behind fd into out when the
  // blocks holding them are here, or when they follow on from (or come just
  // before) the bytes asked for last or the cache has room, reading those
  // blocks now. false otherwise, and when the file does not hold them all or
  // a read fails: the caller then reads them itself; out is unspecified.
  [[nodiscard]] bool read(int fd, uint64_t offset, size_t size, char* out);

  // The file's bytes at offset are now data.
  void wrote(uint64_t offset, std::string_view data);

  // The file holds size bytes (then as many as the writes reported make
  // it): a block is read in one call, not read on until the file ends.
  void knows_size(uint64_t size) { size_ = size; }

  void clear();

  // For tests: the bytes of the blocks held.
  size_t bytes_held() const { return held_; }

 private:
  struct Block {
    char* bytes = nullptr;  // kBlock bytes of a run
    uint64_t valid = 0;     // bytes of the block that the file holds
  };
  struct Unmap {
    size_t size;
    void operator()(char* run) const;
  };
  Block* load(int fd, uint64_t number, bool walking);
  bool held(uint64_t offset, size_t size) const;
  char* room();

  size_t limit_;
  size_t held_ = 0;
  std::unordered_map<uint64_t, Block> blocks_;
  std::deque<uint64_t> loaded_;  // block numbers, oldest first
  std::vector<std::unique_ptr<char, Unmap>> runs_;
  std::vector<char*> free_;  // room for a block in the runs, unused
  // The bytes asked for last: [last_from_, last_to_).
  uint64_t last_from_ = UINT64_MAX, last_to_ = UINT64_MAX;
  uint64_t size_ = UINT64_MAX;  // the file's size; UINT64_MAX: not known
  uint64_t last_loaded_ = UINT64_MAX;  // the block read last
};

}  // namespace tables::dbf
