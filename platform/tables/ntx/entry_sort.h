// Sorting the entries of an index being built, (key, record number), into
// the index's order within a memory bound, however many there are.
//
// Entries are kept as records of the key's bytes and the record number
// (big-endian), all bytes turned over for a descending index, so that the
// bytes compare as the index orders its entries. Up to the bound they are
// sorted in memory; past it each full memory is sorted and written as a run
// to a file of runs, and the runs are merged when the entries are read out
// (at most kMergeWays at once: more are merged into longer runs first).
// A key of up to 12 bytes sorts as two 64-bit numbers, with no bytes
// compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/files/status.h"

namespace tables::ntx {

// The file where the sorts of one build keep their runs: made by `make`
// when a run is first written (a temporary, already removed from its
// folder, so that nothing of it outlives the build or a kill), written at
// its end, read back by offset, closed with the object. name is the file
// the build writes, for messages.
class RunFile {
 public:
  // A new descriptor for reading and writing, or -1 with errno set.
  using Make = std::function<int()>;
  RunFile(std::string name, Make make) : name_(std::move(name)), make_(std::move(make)) {}
  ~RunFile();
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  // Writes size bytes at the file's end; at: where they begin.
  Status append(const char* data, size_t size, uint64_t& at);
  Status read(char* data, size_t size, uint64_t at);
  uint64_t size() const { return end_; }

 private:
  Status failed(int error) const;

  std::string name_;
  Make make_;
  int fd_ = -1;
  uint64_t end_ = 0;
};

class EntrySort {
 public:
  // The most runs merged at once.
  static constexpr size_t kMergeWays = 64;

  // memory: the bytes the sort may hold its entries in (at least 16 KiB
  // are taken). A unique index keeps, of equal keys, the entry with the
  // lowest record number.
  EntrySort(int key_length, bool descending, bool unique, size_t memory, RunFile& runs);

  // The memory that holds `entries` entries of key_length bytes in a sort
  // without a run written (the sort writes one once it holds as many as
  // its memory takes).
  static size_t memory_for(int key_length, uint64_t entries);

  // The next entry; key holds key_length bytes.
  Status add(const char* key, uint32_t recno);
  // After the last add(): the entries are sorted; count gets how many
  // read_out() hands (for a unique index, one per key).
  Status finish(uint64_t& count);
  // Hands the entries to each in the index's order. each returns false to
  // stop (read_out() then returns ok). REQUIRES: finish() was ok.
  Status read_out(const std::function<bool(const char* key, uint32_t recno)>& each);

  // For tests: the runs written to the file so far.
  size_t runs_written() const { return runs_written_; }

 private:
  struct Run {
    uint64_t at;     // in the run file
    uint64_t count;  // records
  };
  struct Packed {  // a record of up to 16 bytes, zero-padded, as two numbers
    uint64_t high, low;
  };
  class Merge;

  bool small() const { return record_ <= 16; }
  size_t held() const { return small() ? packed_.size() : refs_.size(); }
  void sort_held();
  Status spill();
  Status merge_runs_down();
  // The held records in order, each to `each`.
  bool each_held(const std::function<bool(const char* record)>& each) const;
  // Passes the records of a sorted stream through the unique choice and
  // turns them back into (key, record number).
  class Chooser;

  int key_length_;
  size_t record_;  // bytes of a record: key and record number
  bool descending_, unique_;
  size_t capacity_;  // records held in memory at most
  size_t memory_;
  RunFile& runs_file_;
  // Small records: each packed. Larger ones: the bytes one after another,
  // and what sorts them (the first 8 bytes as a number, the record's place).
  std::vector<Packed> packed_;
  std::string bytes_;
  struct Ref {
    uint64_t prefix;
    uint32_t at;
  };
  std::vector<Ref> refs_;
  std::string record_bytes_;  // one record being made
  std::vector<Run> runs_;
  size_t runs_written_ = 0;
  uint64_t added_ = 0;
};

}  // namespace tables::ntx
