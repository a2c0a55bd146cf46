// PACK in the file itself, and the record that makes it safe against a
// process that ends halfway.
//
// Moving the records down in place is no single write: halfway, a record
// stands both where it was and where it goes, inside the count. So before
// the first record moves, the pack writes down everything the table will
// hold from the first moved record on, past the table's end mark, in the
// same file. Every name of the file leads to it (a file beside one name
// would not be found through another name of a hard link), the package's
// other programs read no further than the count, and the record goes with
// the last step of the pack, so it is never a leftover to sweep.
//
// The record (integers little-endian). With n records before the pack, m
// after it, and E = header length + n x record length, the end of the
// records as they were:
//   E           0x1A, the table's end mark
//   J = E + 1   the head, 64 bytes:
//     J+0   8   "KASAPACK"
//     J+8   4   version: 1
//     J+12  4   n, the records before
//     J+16  4   m, the records after
//     J+20  4   f, the first record that changes (the first deleted one)
//     J+24  8   the table's generation before
//     J+32  8   its generation after
//     J+40  4   header length
//     J+44  4   record length
//     J+48  16  zero
//   J+64        the image: records f..m as they will stand, (m - f + 1) x
//               record length bytes (none when only the last records go)
//   then        the tail, 24 bytes, the last of the file:
//     +0    8   J
//     +8    8   FNV-1a (64 bits) of the head and the image
//     +16   8   "KASAPKND"
//
// The pack, each step a write of its own:
//   1. the end mark, the head and the image (in blocks of 1 MiB), then the
//      tail; synced before and after the tail where the table is synced
//      (runtime/folders.h). Before the tail stands, the pack can be undone
//      by cutting the file at J: no record of the table was touched yet.
//   2. the image copied over records f..m (in blocks);
//   3. the end mark after record m;
//   4. the header's date, count m and new generation, in one write;
//   5. the file cut after that end mark, which removes the record.
//
// What an open finds past the end mark, and does before it reads a record:
//   - nothing of this kind (no tail, no head at E + 1): nothing;
//   - a head at E + 1 and no tail (a pack ended in step 1): the file is cut
//     at E + 1;
//   - a whole record (tail, head and checksum agree) with the header's
//     count n and the old generation (the pack ended after step 1, before
//     step 4): steps 2 to 5 again; each writes the same bytes however often
//     it runs;
//   - a whole record with count m and the new generation (ended after
//     step 4): steps 3 and 5;
//   - a record that does not fit the table (a program that does not know
//     it changed the table since): the open fails (Corruption), nothing
//     is changed. The copy the pack kept beside the table (table.cpp)
//     holds the table as it was.
// An exclusive open does this holding the table alone; any other open
// under the table's header lock, which the other opens of this engine wait
// for, and every one of them looks again under the lock. An open that may
// not write the table opens it for writing for this, or fails saying why:
// it never reads the rows of a pack left halfway.
#include "platform/tables/dbf/pack_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "runtime/folders.h"
#include "runtime/lock_limit.h"

namespace tables::dbf {

namespace {

constexpr std::string_view kHeadMark = "KASAPACK";
constexpr std::string_view kTailMark = "KASAPKND";
constexpr uint32_t kRecordVersion = 1;
constexpr uint64_t kHeadSize = 64;
constexpr uint64_t kTailSize = 24;
constexpr size_t kPackBlock = 1 << 20;
constexpr size_t kFirst32 = 32;

std::string errno_reason() { return std::strerror(errno); }

void put_le(std::string& b, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t get_le(std::string_view b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = bytes; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

struct Checksum {
  uint64_t value = 14695981039346656037ull;
  void add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      value ^= c;
      value *= 1099511628211ull;
    }
  }
};

struct PackRecord {
  uint64_t at = 0;  // J: where the head begins
  uint32_t before = 0, after = 0, first = 0;
  uint64_t old_generation = 0, new_generation = 0;
  uint32_t header_length = 0, record_length = 0;

  uint64_t row(uint32_t recno) const { return header_length + static_cast<uint64_t>(recno - 1) * record_length; }
  uint64_t image_size() const {
    return first > after ? 0 : static_cast<uint64_t>(after - first + 1) * record_length;
  }
  uint64_t tail_at() const { return at + kHeadSize + image_size(); }
  uint64_t file_size() const { return tail_at() + kTailSize; }
  uint64_t end_after() const { return row(after + 1); }
};

std::string head_bytes(const PackRecord& r) {
  std::string b(kHeadSize, '\0');
  b.replace(0, kHeadMark.size(), kHeadMark);
  put_le(b, 8, kRecordVersion, 4);
  put_le(b, 12, r.before, 4);
  put_le(b, 16, r.after, 4);
  put_le(b, 20, r.first, 4);
  put_le(b, 24, r.old_generation, 8);
  put_le(b, 32, r.new_generation, 8);
  put_le(b, 40, r.header_length, 4);
  put_le(b, 44, r.record_length, 4);
  return b;
}

// The head read back; false when it is no head of a record this engine
// writes for a table of this layout at this place.
bool read_head(std::string_view b, uint64_t at, uint32_t header_length, uint32_t record_length, PackRecord& r) {
  if (b.size() < kHeadSize || b.substr(0, kHeadMark.size()) != kHeadMark || get_le(b, 8, 4) != kRecordVersion)
    return false;
  r = {.at = at,
       .before = static_cast<uint32_t>(get_le(b, 12, 4)),
       .after = static_cast<uint32_t>(get_le(b, 16, 4)),
       .first = static_cast<uint32_t>(get_le(b, 20, 4)),
       .old_generation = get_le(b, 24, 8),
       .new_generation = get_le(b, 32, 8),
       .header_length = static_cast<uint32_t>(get_le(b, 40, 4)),
       .record_length = static_cast<uint32_t>(get_le(b, 44, 4))};
  return r.header_length == header_length && r.record_length == record_length && r.after < r.before &&
         r.first >= 1 && r.first <= r.after + 1 &&
         header_length + static_cast<uint64_t>(r.before) * record_length + 1 == at;
}

// Calls fn for records from..to of the table in fd, read in blocks.
Status scan(int fd, const std::string& name, uint32_t header_length, uint32_t record_length, uint32_t from,
            uint32_t to, const std::function<void(uint32_t, std::string_view)>& fn) {
  const uint32_t per_block = static_cast<uint32_t>(std::max<size_t>(1, kPackBlock / record_length));
  std::string block;
  for (uint32_t recno = from; recno <= to && recno != 0;) {
    const uint32_t n = std::min(per_block, to - recno + 1);
    block.resize(static_cast<size_t>(n) * record_length);
    if (!tables::read_at(fd, block.data(), block.size(), header_length + static_cast<uint64_t>(recno - 1) * record_length))
      return Status::io_error(name, CauseId::CannotReadRecord, {{"recno", recno}, {"cause", errno_reason()}});
    for (uint32_t i = 0; i < n; ++i)
      fn(recno + i, std::string_view(block).substr(static_cast<size_t>(i) * record_length, record_length));
    recno += n;
    if (recno == 0) break;  // past the last number a count holds
  }
  return Status();
}

Status synced(int fd, const std::string& name, bool sync) {
  if (sync && ::fdatasync(fd) != 0) return Status::io_error(name, CauseId::SyncFailed, {{"cause", errno_reason()}});
  return Status();
}

// Step 1: the end mark, the head, the image and, last, the tail.
Status write_record(int fd, const std::string& name, const PackRecord& r, bool sync) {
  auto failed = [&] { return Status::io_error(name, CauseId::PackRecordNotWritten, {{"cause", errno_reason()}}); };
  std::string block(1, kFileEnd);
  const std::string head = head_bytes(r);
  block += head;
  Checksum sum;
  sum.add(head);
  uint64_t at = r.at - 1;
  uint32_t images = 0;
  bool written = true;
  Status st = scan(fd, name, r.header_length, r.record_length, r.first, r.before,
                   [&](uint32_t, std::string_view rec) {
                     if (rec[0] == '*' || !written) return;
                     block += rec;
                     sum.add(rec);
                     ++images;
                     if (block.size() < kPackBlock) return;
                     written = tables::write_at(fd, block.data(), block.size(), at);
                     at += block.size();
                     block.clear();
                   });
  if (!st.ok()) return st;
  if (!written || (!block.empty() && !tables::write_at(fd, block.data(), block.size(), at))) return failed();
  // The table is held alone: what stays is what was counted.
  if (images != r.after + 1 - r.first)
    return Status::io_error(name, CauseId::PackRecordNotWritten, {{"cause", "the table changed while it was packed"}});
  if (Status s = synced(fd, name, sync); !s.ok()) return s;
  std::string tail(kTailSize, '\0');
  put_le(tail, 0, r.at, 8);
  put_le(tail, 8, sum.value, 8);
  tail.replace(16, kTailMark.size(), kTailMark);
  if (!tables::write_at(fd, tail.data(), tail.size(), r.tail_at())) return failed();
  return synced(fd, name, sync);
}

// Steps 2 to 5 (3 to 5 when the header is written already).
Status carry_out(int fd, const std::string& name, const PackRecord& r, bool header_written, bool sync) {
  auto failed = [&] { return Status::io_error(name, CauseId::PackNotFinished, {{"cause", errno_reason()}}); };
  if (!header_written) {
    const uint64_t per_block = std::max<uint64_t>(1, kPackBlock / r.record_length) * r.record_length;
    std::string block;
    for (uint64_t done = 0; done < r.image_size(); done += block.size()) {
      block.resize(static_cast<size_t>(std::min(per_block, r.image_size() - done)));
      if (!tables::read_at(fd, block.data(), block.size(), r.at + kHeadSize + done))
        return Status::io_error(name, CauseId::PackNotFinished, {{"cause", errno_reason()}});
      if (!tables::write_at(fd, block.data(), block.size(), r.row(r.first) + done)) return failed();
    }
  }
  const char end_mark = kFileEnd;
  if (!tables::write_at(fd, &end_mark, 1, r.end_after())) return failed();
  if (!header_written) {
    std::string first(kFirst32, '\0');
    if (!tables::read_at(fd, first.data(), first.size(), 0))
      return Status::io_error(name, CauseId::PackNotFinished, {{"cause", errno_reason()}});
    first.replace(1, 7, count_and_date(r.after, update_date()));
    first.replace(kGenerationOffset, 8, generation_bytes(r.new_generation));
    // Count and generation go together: an index built for the new count
    // never meets the old generation, nor the reverse.
    if (!tables::write_at(fd, first.data() + 1, kGenerationOffset + 8 - 1, 1)) return failed();
  }
  if (!tables::cut_to(fd, r.end_after() + 1)) return failed();
  return synced(fd, name, sync);
}

enum class Found { Nothing, CutShort, Whole, Unfit };

// What lies past the records of a table whose header says count and
// generation, in a file of `size` bytes.
Status look_past_end(int fd, const std::string& name, uint32_t header_length, uint32_t record_length, uint32_t count,
                     uint64_t generation, uint64_t size, Found& found, PackRecord& record) {
  found = Found::Nothing;
  const uint64_t end = header_length + static_cast<uint64_t>(count) * record_length;
  if (size <= end + 1) return Status();
  auto unreadable = [&] { return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_reason()}}); };
  if (size >= end + 1 + kHeadSize + kTailSize) {
    std::string tail(kTailSize, '\0');
    if (!tables::read_at(fd, tail.data(), tail.size(), size - kTailSize)) return unreadable();
    if (tail.substr(16) == kTailMark) {
      found = Found::Unfit;
      const uint64_t at = get_le(tail, 0, 8);
      std::string head(kHeadSize, '\0');
      if (at < header_length + 1 || at > size - kTailSize - kHeadSize) return Status();
      if (!tables::read_at(fd, head.data(), head.size(), at)) return unreadable();
      if (!read_head(head, at, header_length, record_length, record) || record.file_size() != size) return Status();
      Checksum sum;
      sum.add(head);
      std::string block;
      for (uint64_t done = 0; done < record.image_size(); done += block.size()) {
        block.resize(static_cast<size_t>(std::min<uint64_t>(kPackBlock, record.image_size() - done)));
        if (!tables::read_at(fd, block.data(), block.size(), at + kHeadSize + done)) return unreadable();
        sum.add(block);
      }
      if (sum.value != get_le(tail, 8, 8)) return Status();
      if ((count == record.before && generation == record.old_generation) ||
          (count == record.after && generation == record.new_generation))
        found = Found::Whole;
      return Status();
    }
  }
  std::string start(1 + kHeadMark.size(), '\0');
  if (size < end + start.size()) return Status();
  if (!tables::read_at(fd, start.data(), start.size(), end)) return unreadable();
  if (start[0] == kFileEnd && start.substr(1) == kHeadMark) found = Found::CutShort;
  return Status();
}

// The header's first bytes and the file's size as they are on disk now.
Status reread(int fd, const std::string& name, Header& header, std::string& header_bytes, uint64_t& size) {
  std::string first(kFirst32, '\0');
  struct stat st {};
  if (!tables::read_at(fd, first.data(), first.size(), 0) || ::fstat(fd, &st) != 0)
    return Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", errno_reason()}});
  header.record_count = static_cast<uint32_t>(get_le(first, kCountOffset, 4));
  header.generation = generation_of(first);
  header_bytes.replace(0, std::min(header_bytes.size(), first.size()), first.substr(0, std::min(header_bytes.size(), first.size())));
  size = static_cast<uint64_t>(st.st_size);
  return Status();
}

// A descriptor that may write the table open as fd: fd itself, or one of
// its own on the same file.
class Writable {
 public:
  Writable(int fd, const std::string& path) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
      fd_ = fd;
      return;
    }
    bool not_a_file = false;
    own_ = open_regular(path, O_RDWR, not_a_file);
    struct stat a {}, b {};
    if (own_ >= 0 && (::fstat(fd, &a) != 0 || ::fstat(own_, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)) {
      ::close(own_);
      own_ = -1;
      errno = ESTALE;  // the name leads to another file by now
    }
    error_ = own_ < 0 ? errno : 0;
    fd_ = own_;
  }
  ~Writable() {
    if (own_ >= 0) ::close(own_);
  }
  Writable(const Writable&) = delete;
  Writable& operator=(const Writable&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int own_ = -1;
  int error_ = 0;
};

}  // namespace

SharedName shared_name(const std::string& path, int fd) {
  if (rt::is_link(path)) return {.kind = SharedName::Kind::Link, .target = rt::real_path(path), .names = 1};
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_nlink > 1) return {.kind = SharedName::Kind::Names, .target = {}, .names = st.st_nlink};
  return {};
}

Status not_packed_in_place(const std::string& name, const SharedName& how, const Status& st) {
  // The cause without the table's name, which the outer status gives.
  const std::shared_ptr<const rt::Said>& said = st.said();
  const Status cause = said && said->on == name ? Status::io_error("", said->id, said->args) : st;
  if (how.kind == SharedName::Kind::Link)
    return Status::io_error(name, CauseId::LinkedTableNotPacked, {{"target", how.target}, {"cause", cause}});
  return Status::io_error(name, CauseId::NamedTableNotPacked,
                          {{"names", static_cast<uint32_t>(how.names)}, {"cause", cause}});
}

Status pack_in_place(int fd, const std::string& path, const std::string& name, const Header& header,
                     const KeptRecord& kept, const std::function<Status()>& before_change, PackedInPlace& out) {
  out = {.count = header.record_count, .generation = header.generation};
  uint32_t stay = 0, first_gone = 0;
  Status st = scan(fd, name, header.header_length, header.record_length, 1, header.record_count,
                   [&](uint32_t recno, std::string_view rec) {
                     if (rec[0] == '*') {
                       if (first_gone == 0) first_gone = recno;
                       return;
                     }
                     ++stay;
                     if (kept) kept(stay, rec);
                   });
  // Nothing to remove: the table and its generation stay as they are, so
  // that indexes built elsewhere for this table still fit it.
  if (!st.ok() || first_gone == 0) return st;
  if (before_change)
    if (st = before_change(); !st.ok()) return st;
  const PackRecord r{.at = header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length + 1,
                     .before = header.record_count,
                     .after = stay,
                     .first = first_gone,
                     .old_generation = header.generation,
                     .new_generation = new_generation(),
                     .header_length = header.header_length,
                     .record_length = header.record_length};
  struct stat was {};
  if (::fstat(fd, &was) != 0) return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_reason()}});
  const bool sync = rt::syncs_to_disk(path);
  if (st = write_record(fd, name, r, sync); !st.ok()) {
    // Nothing of the table was touched: what was written past its end goes.
    (void)tables::cut_to(fd, std::min<uint64_t>(static_cast<uint64_t>(was.st_size), r.at));
    return st;
  }
  out.committed = true;
  if (st = carry_out(fd, name, r, false, sync); !st.ok()) return st;
  out.changed = true;
  out.count = r.after;
  out.generation = r.new_generation;
  return Status();
}

Status finish_interrupted_pack(int fd, const std::string& path, const std::string& name, bool alone, Header& header,
                               std::string& header_bytes, uint64_t& size) {
  Found found = Found::Nothing;
  PackRecord record;
  auto look = [&] {
    return look_past_end(fd, name, header.header_length, header.record_length, header.record_count, header.generation,
                         size, found, record);
  };
  if (Status st = look(); !st.ok() || found == Found::Nothing) return st;
  const Writable w(fd, path);
  if (w.fd() < 0)
    return Status::io_error(name, CauseId::InterruptedPackNotFinished, {{"cause", std::strerror(w.error())}});
  if (!alone)
    if (Status st = wait_lock(w.fd(), kLockBase, 1, LockMode::Write, rt::lock_limit_ms(), name); !st.ok()) return st;
  // Under the lock: another open may have finished it meanwhile.
  Status st = reread(fd, name, header, header_bytes, size);
  if (st.ok()) st = look();
  if (st.ok()) {
    const uint64_t end = header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length;
    switch (found) {
      case Found::Nothing:
        break;
      case Found::CutShort:
        if (!tables::cut_to(w.fd(), end + 1))
          st = Status::io_error(name, CauseId::InterruptedPackNotFinished, {{"cause", errno_reason()}});
        break;
      case Found::Whole:
        st = carry_out(w.fd(), name, record, header.record_count == record.after, rt::syncs_to_disk(path));
        break;
      case Found::Unfit:
        st = Status::corruption(name, CauseId::InterruptedPackTableChanged);
        break;
    }
  }
  if (st.ok() && found != Found::Nothing) st = reread(fd, name, header, header_bytes, size);
  if (!alone) unlock(w.fd(), kLockBase, 1);
  return st;
}

}  // namespace tables::dbf
