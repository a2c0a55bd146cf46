// Building a whole NTX file in memory from a list of entries, bottom-up: the
// entries are sorted once and laid into pages level by level, so that every
// page but the root holds between half and max entries and all leaves are at
// the same depth.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tables::ntx {

struct NtxBuildParams {
  std::string expr_text;  // stored as written; at most 255 bytes
  int key_length = 0;     // 1..256
  int decimals = 0;
  bool descending = false;
  bool unique = false;
  uint64_t table_generation = 0;  // of the table it is built for; 0: not written
};

// The bytes of the file. Keys shorter or longer than key_length are padded
// with blanks or cut. Entries are ordered by key bytes, equal keys by record
// number, all reversed for a descending index; a unique index keeps, of equal
// keys, the entry with the lowest record number.
std::string build_ntx_image(const NtxBuildParams& params, std::vector<std::pair<std::string, uint32_t>> entries);

}  // namespace tables::ntx
