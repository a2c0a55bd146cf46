// Building a whole NTX file from its entries in index order, bottom-up: the
// entries are laid into pages level by level, so that every page but the
// root holds between half and max entries and all leaves are at the same
// depth.
//
// The layout depends only on the number of entries: level 0 (the leaves)
// takes them all but one separator between each two of its pages, spread
// evenly over as few pages as hold them; the separators are the entries of
// level 1, laid out the same way, and so on up to a level of one page, the
// root. The leaves come first in the file (page 1 on), then each level
// above. So pages can be made as the entries come, holding one page for
// each level (NtxPageWriter), and a file of any size is never in memory
// whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/ntx/ntx_page.h"

namespace tables::ntx {

struct NtxBuildParams {
  std::string expr_text;  // stored as written; at most 255 bytes
  int key_length = 0;     // 1..256
  int decimals = 0;
  bool descending = false;
  bool unique = false;
  uint64_t table_generation = 0;  // of the table it is built for; 0: not written
};

// Lays `entries` entries, given in the index's order (add()), into the pages
// of an index file and hands each finished page to `put` with its offset:
// the leaves in file order, each page above as soon as its last child is
// done, the header (offset 0) last, from finish(). Holds one page a level.
// put returns false to stop (a failed write): add() and finish() then
// return false too.
class NtxPageWriter {
 public:
  using PutPage = std::function<bool(uint64_t offset, const char* page)>;
  NtxPageWriter(const NtxBuildParams& params, uint64_t entries, PutPage put);

  // The next entry. key holds the key length's bytes. False, and nothing
  // written, for one more than it was made for.
  bool add(const char* key, uint32_t recno);
  // Writes what is left and the header; false, with nothing more written,
  // when fewer entries were added than it was made for.
  bool finish();
  // The size of the file made.
  uint64_t file_size() const { return format::kPageSize * (1 + total_pages_); }

 private:
  struct Level {
    uint64_t pages = 0;    // on this level
    uint64_t keys = 0;     // entries kept on its pages (the rest go up)
    uint64_t first = 0;    // its first page's number in the file
    uint64_t page = 0;     // the page being filled
    int count = 0;         // ... its entries so far
    bool between = false;  // a page is done: the next entry goes up
    std::string bytes;
  };
  int entries_on(const Level& l) const;
  void begin_page(Level& l);
  bool entry(size_t level, const char* key, uint32_t recno);
  bool child_done(size_t level, uint32_t offset);
  bool page_done(size_t level);

  NtxBuildParams params_;
  format::Geometry geometry_;
  PutPage put_;
  std::vector<Level> levels_;
  uint64_t total_pages_ = 0;
  uint64_t entries_ = 0, added_ = 0;
  bool ok_ = true;
};

// The header page of an index of params whose root is at root.
void write_ntx_header(char* page, const NtxBuildParams& params, uint32_t root);

// Puts entries in an index's order, as NtxPageWriter takes them: keys
// shorter or longer than key_length padded with blanks or cut, ordered by
// key bytes, equal keys by record number, all reversed for a descending
// index; a unique index keeps, of equal keys, the entry with the lowest
// record number.
void order_entries(const NtxBuildParams& params, std::vector<std::pair<std::string, uint32_t>>& entries);

}  // namespace tables::ntx
