// The bytes of an NTX file: the header page and the key pages.
//
// Every page is 1024 bytes; page 0 is the header, all little-endian:
//   0  u16  signature, 6
//   2  u16  version counter, +1 on every update
//   4  u32  file offset of the root page
//   8  u32  file offset of the first free page (0: none); a free page holds
//           the offset of the next free page in its first 4 bytes
//   12 u16  item size (key length + 8)
//   14 u16  key length
//   16 u16  decimals of a numeric key
//   18 u16  max items per page
//   20 u16  half page (the fewest items a page other than the root holds)
//   22      key expression, 256 bytes, zero-terminated, as written
//   278 u8  unique flag
//   280 u8  descending flag
//   552     "CCNT" and, at 556, u64 the count of the updates this engine
//           made to the index (written here; other programs leave it alone
//           or zero it).
//           The version counter comes round again after 65,536 updates; this
//           count does not in a register's life, so a shared open that
//           compares both never takes its cached pages for current across
//           its own engine's updates
//   568     "UPDT" while an update is in progress (zeros otherwise): set
//           before the first page of an update is written and cleared with
//           the header that ends it, under the index write lock; found set
//           by an open that holds the lock, it tells of a writer that died
//           midway. At 572, u32 the number of the update that set
//           the mark, which its journal carries too (update_journal.h;
//           0: an update that keeps no journal). "MISF" in its place, written under the same lock by a
//           reader that found a record other than the one its entry's key
//           names, or an entry past the table's end, through this index or
//           another of its table (the table was changed without its
//           indexes, by another program): the index does not fit its
//           table. It never replaces a dead writer's "UPDT". Either mark
//           keeps every open from using the index until it is built again.
//           (Other programs keep a condition and a tag name at 282..550 and
//           leave the rest of the page zero.)
//   576     the change log of shared updates (change_log.h; written here,
//           other programs leave it alone or zero it)
//   1012    "TGEN" and, at 1016, u64 the generation of the table the index
//           was built for (dbf/header.h; written here, other programs leave
//           zeros)
//
// A key page:
//   0  u16  item count n
//   2  u16  [max + 1] offsets of the item slots, in key order
//   then the item slots, each {u32 left page offset, u32 record number, key}
// Slots 0..n-1 are entries; slot n carries only the page to the right of the
// last entry (record number 0). In a leaf every page offset is 0. A page is
// kept here in canonical form (slot i at a fixed place), so inserting or
// removing an entry moves bytes instead of rewriting the offset table; a page
// read in another layout is rearranged when loaded.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace tables::ntx::format {

inline constexpr uint32_t kPageSize = 1024;
inline constexpr uint16_t kSignature = 6;

inline constexpr int kOffSignature = 0;
inline constexpr int kOffVersion = 2;
inline constexpr int kOffRoot = 4;
inline constexpr int kOffFree = 8;
inline constexpr int kOffItemSize = 12;
inline constexpr int kOffKeyLength = 14;
inline constexpr int kOffDecimals = 16;
inline constexpr int kOffMaxItems = 18;
inline constexpr int kOffHalf = 20;
inline constexpr int kOffExpr = 22;
inline constexpr int kExprBytes = 256;
inline constexpr int kOffUnique = 278;
inline constexpr int kOffDescending = 280;
inline constexpr int kOffChangeCountTag = 552;
inline constexpr int kOffChangeCount = 556;
inline constexpr char kChangeCountTag[4] = {'C', 'C', 'N', 'T'};
inline constexpr int kOffUpdateMark = 568;
inline constexpr char kUpdateMark[4] = {'U', 'P', 'D', 'T'};
inline constexpr char kMisfitMark[4] = {'M', 'I', 'S', 'F'};
inline constexpr int kOffUpdateNumber = 572;
inline constexpr int kUpdateMarkBytes = 8;  // the mark and the update's number
static_assert(kOffChangeCount + 8 <= kOffUpdateMark, "the change count overlaps the update mark");
inline constexpr int kOffGenerationTag = 1012;
inline constexpr int kOffGeneration = 1016;
inline constexpr char kGenerationTag[4] = {'T', 'G', 'E', 'N'};

// The index lock other xBase programs take on an NTX file.
inline constexpr long long kIndexLockOffset = 1000000000LL;

inline uint16_t get16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint16_t>(u[0] | (u[1] << 8));
}
inline uint32_t get32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(u[0]) | (static_cast<uint32_t>(u[1]) << 8) | (static_cast<uint32_t>(u[2]) << 16) |
         (static_cast<uint32_t>(u[3]) << 24);
}
inline uint64_t get64(const char* p) { return get32(p) | (static_cast<uint64_t>(get32(p + 4)) << 32); }
inline void put16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
inline void put32(char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void put64(char* p, uint64_t v) {
  put32(p, static_cast<uint32_t>(v));
  put32(p + 4, static_cast<uint32_t>(v >> 32));
}

// The table generation in a header page: 0 when none was written.
inline uint64_t table_generation(const char* header) {
  return std::memcmp(header + kOffGenerationTag, kGenerationTag, 4) == 0 ? get64(header + kOffGeneration) : 0;
}

// The count of this engine's updates in a header page: 0 when none was
// written (or another program cleared it).
inline constexpr int kChangeCountBytes = kOffChangeCount + 8 - kOffChangeCountTag;  // tag and count
// ... from the kChangeCountBytes at kOffChangeCountTag.
inline uint64_t change_count_from(const char* tag) {
  return std::memcmp(tag, kChangeCountTag, 4) == 0 ? get64(tag + (kOffChangeCount - kOffChangeCountTag)) : 0;
}
inline uint64_t change_count(const char* header) { return change_count_from(header + kOffChangeCountTag); }
inline void put_change_count(char* header, uint64_t count) {
  std::memcpy(header + kOffChangeCountTag, kChangeCountTag, 4);
  put64(header + kOffChangeCount, count);
}

// Whether a header page carries the mark of an index that does not fit its
// table.
inline bool misfit_marked(const char* header) {
  return std::memcmp(header + kOffUpdateMark, kMisfitMark, sizeof kMisfitMark) == 0;
}

// The number of the update whose mark a header page carries: 0 for none,
// for an update that keeps no journal, and for the misfit mark.
inline uint32_t update_number(const char* header) {
  return std::memcmp(header + kOffUpdateMark, kUpdateMark, sizeof kUpdateMark) == 0 ? get32(header + kOffUpdateNumber)
                                                                                      : 0;
}

// Whether a header page carries the update-in-progress mark, or the misfit
// mark in its place: either way the index is not to be used.
inline bool update_marked(const char* header) {
  return std::memcmp(header + kOffUpdateMark, kUpdateMark, sizeof kUpdateMark) == 0 || misfit_marked(header);
}

// Max items per page for a key length: (1022 / (key + 10)) - 1, made even.
inline int max_items_for(int key_length) {
  int m = (static_cast<int>(kPageSize) - 2) / (key_length + 10) - 1;
  return m % 2 ? m - 1 : m;
}

// Geometry shared by all pages of one file.
struct Geometry {
  int key_length = 0;
  int max_items = 0;
  int item_size() const { return key_length + 8; }
  int slots_start() const { return 2 + 2 * (max_items + 1); }
  int slot(int i) const { return slots_start() + i * item_size(); }
};

// A key page in canonical form. REQUIRES: buf holds kPageSize bytes.
class PageView {
 public:
  PageView(char* buf, const Geometry& g) : b_(buf), g_(g) {}

  int count() const { return get16(b_); }
  void set_count(int n) { put16(b_, static_cast<uint16_t>(n)); }
  uint32_t child(int i) const { return get32(b_ + g_.slot(i)); }
  void set_child(int i, uint32_t v) { put32(b_ + g_.slot(i), v); }
  uint32_t recno(int i) const { return get32(b_ + g_.slot(i) + 4); }
  void set_recno(int i, uint32_t v) { put32(b_ + g_.slot(i) + 4, v); }
  const char* key(int i) const { return b_ + g_.slot(i) + 8; }
  void set_key(int i, const char* k) { std::memcpy(b_ + g_.slot(i) + 8, k, static_cast<size_t>(g_.key_length)); }
  bool leaf() const { return child(0) == 0; }

  // Copies recno and key (not the left page) of slot j of other into slot i.
  void set_entry(int i, const PageView& other, int j) {
    std::memcpy(b_ + g_.slot(i) + 4, other.b_ + g_.slot(j) + 4, static_cast<size_t>(g_.key_length + 4));
  }
  // Makes slot i the right-pointer slot: record number 0, key bytes zero.
  void clear_entry(int i) { std::memset(b_ + g_.slot(i) + 4, 0, static_cast<size_t>(g_.key_length + 4)); }
  void clear_slot(int i) { std::memset(b_ + g_.slot(i), 0, static_cast<size_t>(g_.item_size())); }

  // Opens slot i for a new entry, moving slots i..count one place right.
  // REQUIRES: count() < max_items.
  void open_slot(int i) {
    int n = count();
    std::memmove(b_ + g_.slot(i + 1), b_ + g_.slot(i), static_cast<size_t>((n + 1 - i) * g_.item_size()));
    set_count(n + 1);
  }
  // Removes slot i, moving slots i+1..count one place left.
  void close_slot(int i) {
    int n = count();
    std::memmove(b_ + g_.slot(i), b_ + g_.slot(i + 1), static_cast<size_t>((n - i) * g_.item_size()));
    std::memset(b_ + g_.slot(n), 0, static_cast<size_t>(g_.item_size()));
    set_count(n - 1);
  }
  // Copies slots [from, from + n) of other to slots [to, to + n) here.
  void copy_slots(int to, const PageView& other, int from, int n) {
    std::memmove(b_ + g_.slot(to), other.b_ + g_.slot(from), static_cast<size_t>(n * g_.item_size()));
  }

 private:
  char* b_;
  const Geometry& g_;
};

// Writes an empty page in canonical form into buf (kPageSize bytes).
inline void init_page(char* buf, const Geometry& g) {
  std::memset(buf, 0, kPageSize);
  for (int i = 0; i <= g.max_items; ++i) put16(buf + 2 + 2 * i, static_cast<uint16_t>(g.slot(i)));
}

}  // namespace tables::ntx::format
