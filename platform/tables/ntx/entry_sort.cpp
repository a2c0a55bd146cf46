/*
 * Sorts index entries as fixed-size byte records, the key followed by the record number, within a
 * memory bound. EntrySort::add builds each record and holds it, either packed as two numbers or as
 * bytes with a sorting reference. When the held records reach capacity, spill sorts them and
 * appends them to the RunFile as a run. finish spills what is left and merges the oldest runs
 * until at most kMergeWays remain. read_out then streams either the held records or a Merge of
 * every run through a Chooser, which applies the unique rule and restores inverted bytes.
 */
#include "platform/tables/ntx/entry_sort.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <queue>

#include "platform/tables/files/file_io.h"

namespace tables::ntx {

namespace {

// The floor for the constructor's memory, so even a tiny bound holds some records per run.
constexpr size_t kLeastMemory = 16 << 10;
// Spill and merges gather output into blocks of about this size before each append.
constexpr size_t kWriteBlock = 64 << 10;

// Missing bytes count as zero and the first byte lands highest, so four bytes 00 00 00 07 give 7
// << 32; this is why give shifts the record number down by 32.
uint64_t big_endian(const char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v = v << 8 | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
  return v;
}

// Writes the top n bytes of v; add shifts the record number up 32 so its four bytes are the ones
// written.
void put_big_endian(char* p, uint64_t v, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>(v >> (56 - 8 * i));
}

}  // namespace

// ---- The file of runs ----

RunFile::~RunFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status RunFile::failed(int error) const {
  return Status::io_error(name_, CauseId::CannotWriteIndex, {{"cause", std::strerror(error)}});
}

Status RunFile::append(const char* data, size_t size, uint64_t& at) {
  // The file is made only when the first run is written; a failed make reports make_'s errno.
  if (fd_ < 0 && (fd_ = make_()) < 0) return failed(errno);
  at = end_;
  size_t done = 0;
  while (done < size) {
    // Partial writes continue from where they stopped and EINTR retries; a write of zero bytes is
    // reported as ENOSPC.
    const ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(end_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed(n == 0 ? ENOSPC : errno);
    done += static_cast<size_t>(n);
  }
  // end_ moves only after the whole block is written, so a failed append leaves the size
  // unchanged.
  end_ += size;
  return Status();
}

Status RunFile::read(char* data, size_t size, uint64_t at) {
  if (fd_ < 0 || !tables::read_at(fd_, data, size, at)) return failed(fd_ < 0 ? EBADF : errno ? errno : EIO);
  return Status();
}

// ---- Merging runs ----

// Reads sorted runs of the file together, each through a buffer of its
// own, and gives their records in order.
class EntrySort::Merge {
 public:
  Merge(RunFile& file, size_t record, const std::vector<Run>& runs, size_t memory) : file_(file), record_(record) {
    // Memory is split evenly across runs (empty ones included) and rounded down to whole records,
    // with at least one. For example, 16384 bytes over 64 runs of 12-byte records gives 256 / 12 =
    // 21 records, or 252 bytes each.
    const size_t per_run = std::max(record, memory / std::max<size_t>(runs.size(), 1) / record * record);
    for (const Run& r : runs) {
      // An empty run gets no cursor, so every cursor in the heap has a current record.
      if (r.count == 0) continue;
      cursors_.push_back({.next = r.at, .left = r.count, .buffer = std::string(per_run, '\0')});
    }
  }

  // Each record in order to each until it returns false.
  Status each(const std::function<bool(const char* record)>& each) {
    // priority_queue keeps the greatest element on top, so ordering by "greater" puts the smallest
    // current record there.
    auto later = [this](size_t a, size_t b) {
      return std::memcmp(cursors_[a].current(record_), cursors_[b].current(record_), record_) > 0;
    };
    std::priority_queue<size_t, std::vector<size_t>, decltype(later)> heap(later);
    for (size_t i = 0; i < cursors_.size(); ++i) {
      if (Status st = fill(cursors_[i]); !st.ok()) return st;
      heap.push(i);
    }
    while (!heap.empty()) {
      const size_t i = heap.top();
      heap.pop();
      Cursor& c = cursors_[i];
      if (!each(c.current(record_))) return Status();
      // A cursor stays in the heap while its buffer or its run has records left; an exhausted one
      // is dropped.
      if (++c.at < c.held) {
        heap.push(i);
      } else if (c.left > 0) {
        if (Status st = fill(c); !st.ok()) return st;
        heap.push(i);
      }
    }
    return Status();
  }

 private:
  struct Cursor {
    uint64_t next;  // in the file: the first record not read yet
    uint64_t left;  // records not read yet
    std::string buffer;
    size_t held = 0, at = 0;  // records in the buffer, and the current one
    const char* current(size_t record) const { return buffer.data() + at * record; }
  };

  Status fill(Cursor& c) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(c.left, c.buffer.size() / record_));
    if (Status st = file_.read(c.buffer.data(), n * record_, c.next); !st.ok()) return st;
    c.next += n * record_;
    c.left -= n;
    c.held = n;
    c.at = 0;
    return Status();
  }

  RunFile& file_;
  size_t record_;
  std::vector<Cursor> cursors_;
};

// ---- The unique choice and the records turned back into entries ----

class EntrySort::Chooser {
 public:
  Chooser(const EntrySort& sort, const std::function<bool(const char*, uint32_t)>& each)
      : sort_(sort), each_(each), pending_(sort.record_, '\0') {}

  // The next record of the sorted stream; false: stop.
  bool take(const char* record) {
    // Without the unique rule every record is handed on unchanged.
    if (!sort_.unique_) return give(record);
    const size_t k = static_cast<size_t>(sort_.key_length_);
    if (have_ && std::memcmp(pending_.data(), record, k) == 0) {
      // Of equal keys the lowest record number stays: first in an ascending
      // stream, last in a descending one.
      if (sort_.descending_) std::memcpy(pending_.data(), record, sort_.record_);
      return true;
    }
    // A new key first hands on the record kept for the previous key; a false from each stops the
    // stream.
    const bool go_on = !have_ || give(pending_.data());
    std::memcpy(pending_.data(), record, sort_.record_);
    have_ = true;
    return go_on;
  }
  bool end() { return !have_ || give(pending_.data()); }

 private:
  bool give(const char* record) {
    const size_t k = static_cast<size_t>(sort_.key_length_);
    if (!sort_.descending_) {
      const uint32_t recno = static_cast<uint32_t>(big_endian(record + k, 4) >> 32);
      return each_(record, recno);
    }
    // Inverting the bytes again restores the key and record number; record_ must fit in plain_'s
    // kPageSize bytes.
    for (size_t i = 0; i < sort_.record_; ++i) plain_[i] = static_cast<char>(~record[i]);
    const uint32_t recno = static_cast<uint32_t>(big_endian(plain_ + k, 4) >> 32);
    return each_(plain_, recno);
  }

  const EntrySort& sort_;
  const std::function<bool(const char*, uint32_t)>& each_;
  std::string pending_;
  bool have_ = false;
  char plain_[format::kPageSize];
};

// ---- The sort ----

EntrySort::EntrySort(int key_length, bool descending, bool unique, size_t memory, RunFile& runs)
    : key_length_(key_length),
      record_(static_cast<size_t>(key_length) + 4),
      descending_(descending),
      unique_(unique),
      memory_(std::max(memory, kLeastMemory)),
      runs_file_(runs) {
  // For example, a bound of 16384 bytes with 8-byte keys gives 12-byte small records at one Packed
  // each.
  capacity_ = memory_ / (small() ? sizeof(Packed) : record_ + sizeof(Ref));
  record_bytes_.resize(record_);
}

size_t EntrySort::memory_for(int key_length, uint64_t entries) {
  const size_t record = static_cast<size_t>(key_length) + 4;
  // One more than entries is used because add spills as soon as held() reaches capacity. With 5000
  // entries the capacity is 5001, so all 5000 stay in memory and the 5001st add writes a run.
  return static_cast<size_t>(entries + 1) * (record <= 16 ? sizeof(Packed) : record + sizeof(Ref));
}

Status EntrySort::add(const char* key, uint32_t recno) {
  char* r = record_bytes_.data();
  const size_t k = static_cast<size_t>(key_length_);
  std::memcpy(r, key, k);
  // With the record number big-endian after the key, equal keys order by record number.
  put_big_endian(r + k, static_cast<uint64_t>(recno) << 32, 4);
  // Inverting every byte reverses the memcmp order, which makes a descending index.
  if (descending_)
    for (size_t i = 0; i < record_; ++i) r[i] = static_cast<char>(~r[i]);
  // Reserved once; spill's clear() keeps this room for later runs.
  if (added_ == 0) {  // the room for a run at once: it is filled again and again
    if (small()) {
      packed_.reserve(capacity_);
    } else {
      refs_.reserve(capacity_);
      bytes_.reserve(capacity_ * record_);
    }
  }
  if (small()) {
    // high holds the first 8 bytes and low the rest, zero-padded. Comparing (high, low) therefore
    // matches memcmp over the record; for 8-byte keys, low carries the record number.
    packed_.push_back({big_endian(r, std::min<size_t>(record_, 8)), record_ > 8 ? big_endian(r + 8, record_ - 8) : 0});
  } else {
    // at is the record's index in bytes_. The 8-byte prefix settles most comparisons without
    // touching the bytes.
    refs_.push_back({big_endian(r, 8), static_cast<uint32_t>(refs_.size())});
    bytes_.append(r, record_);
  }
  ++added_;
  return held() >= capacity_ ? spill() : Status();
}

void EntrySort::sort_held() {
  if (small()) {
    std::sort(packed_.begin(), packed_.end(),
              [](const Packed& a, const Packed& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; });
    return;
  }
  const char* base = bytes_.data();
  const size_t rest = record_ - 8;
  const size_t record = record_;
  std::sort(refs_.begin(), refs_.end(), [base, rest, record](const Ref& a, const Ref& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return std::memcmp(base + a.at * record + 8, base + b.at * record + 8, rest) < 0;
  });
}

bool EntrySort::each_held(const std::function<bool(const char* record)>& each) const {
  if (!small()) {
    for (const Ref& r : refs_)
      if (!each(bytes_.data() + r.at * record_)) return false;
    return true;
  }
  char r[16];
  for (const Packed& p : packed_) {
    // Sixteen bytes are written but only the first record_ are read; the rest are zero padding.
    put_big_endian(r, p.high, 8);
    put_big_endian(r + 8, p.low, 8);
    if (!each(r)) return false;
  }
  return true;
}

// The held entries, sorted, become a run of the file.
Status EntrySort::spill() {
  sort_held();
  std::string out;
  out.reserve(kWriteBlock + record_);
  Run run{.at = runs_file_.size(), .count = held()};
  Status st;
  bool first = true;
  auto flush = [&] {
    uint64_t at = 0;
    st = runs_file_.append(out.data(), out.size(), at);
    if (first) run.at = at;
    first = false;
    out.clear();
    return st.ok();
  };
  each_held([&](const char* record) {
    out.append(record, record_);
    // A failed flush returns false, which stops each_held; st keeps the error.
    return out.size() < kWriteBlock || flush();
  });
  // The last partial block is written only when no earlier write failed.
  if (st.ok() && !out.empty()) flush();
  if (!st.ok()) return st;
  runs_.push_back(run);
  ++runs_written_;
  packed_.clear();
  refs_.clear();
  bytes_.clear();
  return Status();
}

// While there are more runs than are merged at once, the oldest of them
// are merged into one run at the file's end.
Status EntrySort::merge_runs_down() {
  while (runs_.size() > kMergeWays) {
    // Merges the oldest kMergeWays runs into one run appended at the end; their old bytes stay in
    // the file unused. For example, 70 runs become 6 + 1 = 7.
    std::vector<Run> group(runs_.begin(), runs_.begin() + kMergeWays);
    Run merged{.at = runs_file_.size(), .count = 0};
    for (const Run& r : group) merged.count += r.count;
    std::string out;
    out.reserve(kWriteBlock + record_);
    Status st;
    // Merge gets the whole memory_ because finish has already released the held buffers.
    Merge merge(runs_file_, record_, group, memory_);
    Status read = merge.each([&](const char* record) {
      out.append(record, record_);
      if (out.size() < kWriteBlock) return true;
      uint64_t at = 0;
      st = runs_file_.append(out.data(), out.size(), at);
      out.clear();
      return st.ok();
    });
    if (read.ok() && st.ok() && !out.empty()) {
      uint64_t at = 0;
      st = runs_file_.append(out.data(), out.size(), at);
    }
    if (!read.ok()) return read;
    if (!st.ok()) return st;
    runs_.erase(runs_.begin(), runs_.begin() + kMergeWays);
    runs_.push_back(merged);
    ++runs_written_;
  }
  return Status();
}

Status EntrySort::finish(uint64_t& count) {
  count = 0;
  // No run was written, so everything is sorted in memory and read_out walks it there.
  if (runs_.empty()) {
    sort_held();
  } else {
    if (held() > 0) {
      if (Status st = spill(); !st.ok()) return st;
    }
    // The merges read the runs through buffers of their own.
    std::vector<Packed>().swap(packed_);
    std::vector<Ref>().swap(refs_);
    std::string().swap(bytes_);
    if (Status st = merge_runs_down(); !st.ok()) return st;
  }
  // Without the unique rule every added entry is handed out; otherwise counting takes a full pass
  // through the Chooser.
  if (!unique_) {
    count = added_;
    return Status();
  }
  return read_out([&count](const char*, uint32_t) {
    ++count;
    return true;
  });
}

Status EntrySort::read_out(const std::function<bool(const char* key, uint32_t recno)>& each) {
  Chooser chooser(*this, each);
  bool go_on = true;
  if (runs_.empty()) {
    go_on = each_held([&chooser](const char* record) { return chooser.take(record); });
  } else {
    Merge merge(runs_file_, record_, runs_, memory_);
    // go_on records the Chooser's answer so that end() is skipped once each has asked to stop.
    if (Status st = merge.each([&](const char* record) { return go_on = chooser.take(record); }); !st.ok()) return st;
  }
  if (go_on) chooser.end();
  return Status();
}

}  // namespace tables::ntx
