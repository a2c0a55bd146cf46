// A change of a table in the file itself, and the record that makes it safe
// against a process that ends halfway.
//
// Writing the new content over the old is no single write: halfway, a
// record stands both where it was and where it goes, inside the count. So
// before the first byte of the table changes, the change writes down
// everything the table will hold from its first changed byte on (the new
// header, and the new records from the first that differs), past the
// table's end mark, in the same file. Every name of the file leads to it (a
// file beside one name would not be found through another name of a hard
// link), the package's other programs read no further than the count, and
// the record goes with the last step of the change, so it is never a
// leftover to sweep.
//
// The record (integers little-endian). The table holds n records of length
// RL after a header of HL bytes, E = HL + n x RL being its end mark's place;
// it is to hold m records of length RL' after a header of HL' bytes, E' =
// HL' + m x RL' its new end mark's place:
//   E           0x1A, the table's end mark
//   J           the head, 64 bytes:
//     J+0   8   "KASAPACK"
//     J+8   4   version: 2
//     J+12  4   n, the records before
//     J+16  4   m, the records after
//     J+20  4   f, the first record that changes (1 for another layout)
//     J+24  8   the table's generation before
//     J+32  8   its generation after
//     J+40  4   HL
//     J+44  4   RL
//     J+48  4   HL'
//     J+52  4   RL'
//     J+56  8   zero
//   J+64        the image: the new header (HL' bytes, its count, date and
//               generation those after the change), then records f..m as
//               they will stand, (m - f + 1) x RL' bytes
//   then        the tail, 24 bytes, the last of the file:
//     +0    8   J
//     +8    8   FNV-1a (64 bits) of the head and the image
//     +16   8   "KASAPKND"
// J is E + 1 when the new content ends by E (E' <= E). Otherwise the new
// records reach past the old end, and the record lies beyond them: J is
// E' + 1, or E + 65 when that is further, and a copy of the head stands at
// E + 1, where an open looks for a record cut short.
//
// The change, each step a write of its own (B = HL, the old header's end):
//   1. the end mark and the head (or its copy), the image (in blocks of
//      1 MiB), then the tail; synced before and after the tail where the
//      table is synced (runtime/folders.h). Before the tail stands, the
//      change can be undone by cutting the file at E + 1: no byte of the
//      table was touched yet.
//   2. the bytes of the new file from B on, from the image (in blocks): the
//      old header stays whole, so every open still reads the table as it
//      was, and finds the record;
//   3. the new file's bytes before B in one write: the new header, its
//      count m and new generation with it (and, where the new header is the
//      shorter one, the first new records);
//   4. the end mark after record m;
//   5. the file cut after that end mark, which removes the record.
//
// What an open finds past the end mark, and does before it reads a record:
//   - nothing of this kind (no tail, no head at E + 1): nothing;
//   - a head at E + 1 and no tail (a change ended in step 1): the file is
//     cut at E + 1;
//   - a whole record (tail, head and checksum agree, the head where its own
//     numbers put it) and the header as it was (HL, RL, count n, the old
//     generation: the change ended after step 1, before step 3): steps 2
//     to 5 again; each writes the same bytes however often it runs;
//   - a whole record and the new header (HL', RL', count m, the new
//     generation: ended after step 3): steps 4 and 5;
//   - a record that does not fit the table (a program that does not know
//     it changed the table since): the open fails (Corruption), nothing is
//     changed. The copy a pack keeps beside the table (table.cpp) holds the
//     table as it was.
// An exclusive open does this holding the table alone; any other open
// under the table's header lock, which the other opens of this engine wait
// for, and every one of them looks again under the lock. An open that may
// not write the table opens it for writing for this, or fails saying why:
// it never reads the rows of a change left halfway.
#include "platform/tables/dbf/rewrite_in_place.h"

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
constexpr uint32_t kRecordVersion = 2;
constexpr uint64_t kHeadSize = 64;
constexpr uint64_t kTailSize = 24;
constexpr size_t kChangeBlock = 1 << 20;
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

// A table's shape as its header gives it: what an open compares with the
// record's "before" and "after".
struct Shape {
  uint32_t header_length = 0, record_length = 0, count = 0;
  uint64_t generation = 0;
  bool operator==(const Shape&) const = default;
};

struct ChangeRecord {
  uint64_t at = 0;  // J: where the head begins
  uint32_t before = 0, after = 0, first = 0;
  uint64_t old_generation = 0, new_generation = 0;
  uint32_t old_header = 0, old_record = 0;
  uint32_t new_header = 0, new_record = 0;

  Shape was() const { return {old_header, old_record, before, old_generation}; }
  Shape will_be() const { return {new_header, new_record, after, new_generation}; }
  uint64_t old_end() const { return old_header + static_cast<uint64_t>(before) * old_record; }
  uint64_t new_row(uint32_t recno) const { return new_header + static_cast<uint64_t>(recno - 1) * new_record; }
  uint64_t new_end() const { return new_row(after + 1); }
  uint64_t records_size() const { return first > after ? 0 : static_cast<uint64_t>(after - first + 1) * new_record; }
  uint64_t image_size() const { return new_header + records_size(); }
  uint64_t image_at() const { return at + kHeadSize; }
  uint64_t tail_at() const { return image_at() + image_size(); }
  uint64_t file_size() const { return tail_at() + kTailSize; }
  // Where the head goes: right after the old end mark, unless the new
  // records reach that far.
  uint64_t head_place() const {
    if (new_end() <= old_end()) return old_end() + 1;
    return std::max(new_end() + 1, old_end() + 1 + kHeadSize);
  }
};

std::string head_bytes(const ChangeRecord& r) {
  std::string b(kHeadSize, '\0');
  b.replace(0, kHeadMark.size(), kHeadMark);
  put_le(b, 8, kRecordVersion, 4);
  put_le(b, 12, r.before, 4);
  put_le(b, 16, r.after, 4);
  put_le(b, 20, r.first, 4);
  put_le(b, 24, r.old_generation, 8);
  put_le(b, 32, r.new_generation, 8);
  put_le(b, 40, r.old_header, 4);
  put_le(b, 44, r.old_record, 4);
  put_le(b, 48, r.new_header, 4);
  put_le(b, 52, r.new_record, 4);
  return b;
}

// The head read back; false when it is no head of a record this engine
// writes, at this place.
bool read_head(std::string_view b, uint64_t at, ChangeRecord& r) {
  if (b.size() < kHeadSize || b.substr(0, kHeadMark.size()) != kHeadMark || get_le(b, 8, 4) != kRecordVersion)
    return false;
  r = {.at = at,
       .before = static_cast<uint32_t>(get_le(b, 12, 4)),
       .after = static_cast<uint32_t>(get_le(b, 16, 4)),
       .first = static_cast<uint32_t>(get_le(b, 20, 4)),
       .old_generation = get_le(b, 24, 8),
       .new_generation = get_le(b, 32, 8),
       .old_header = static_cast<uint32_t>(get_le(b, 40, 4)),
       .old_record = static_cast<uint32_t>(get_le(b, 44, 4)),
       .new_header = static_cast<uint32_t>(get_le(b, 48, 4)),
       .new_record = static_cast<uint32_t>(get_le(b, 52, 4))};
  // Records before the first that changes keep their place only in the
  // same layout; a shorter header is written with the first records.
  return r.old_header > kFirst32 && r.new_header > kFirst32 && r.old_record > 0 && r.new_record > 0 && r.first >= 1 &&
         r.first <= r.after + 1 && (r.first == 1 || (r.new_header == r.old_header && r.new_record == r.old_record)) &&
         r.head_place() == at;
}

// Reads a table's records one after another, in blocks.
class RecordReader {
 public:
  RecordReader(int fd, uint32_t header_length, uint32_t record_length)
      : fd_(fd),
        header_length_(header_length),
        record_length_(record_length),
        per_block_(static_cast<uint32_t>(std::max<size_t>(1, kChangeBlock / record_length))) {}

  // Record recno of at most `last`; recno at least the one asked before.
  bool read(uint32_t recno, uint32_t last, std::string_view& out) {
    if (recno < first_ || recno >= first_ + held_) {
      held_ = std::min(per_block_, last - recno + 1);
      block_.resize(static_cast<size_t>(held_) * record_length_);
      first_ = recno;
      if (!tables::read_at(fd_, block_.data(), block_.size(),
                           header_length_ + static_cast<uint64_t>(recno - 1) * record_length_)) {
        held_ = 0;
        return false;
      }
    }
    out = std::string_view(block_).substr(static_cast<size_t>(recno - first_) * record_length_, record_length_);
    return true;
  }

 private:
  int fd_;
  uint32_t header_length_, record_length_, per_block_;
  uint32_t first_ = 0, held_ = 0;
  std::string block_;
};

// The records 1..count of the table in fd, as a feed; `skip` passes some by.
RecordFeed records_of(int fd, const std::string& name, uint32_t header_length, uint32_t record_length, uint32_t count,
                      bool (*skip)(std::string_view) = nullptr) {
  return [=](const std::function<bool(std::string_view)>& fn) {
    RecordReader reader(fd, header_length, record_length);
    for (uint32_t recno = 1; recno <= count && recno != 0; ++recno) {
      std::string_view rec;
      if (!reader.read(recno, count, rec))
        return Status::io_error(name, CauseId::CannotReadRecord, {{"recno", recno}, {"cause", errno_reason()}});
      if (skip && skip(rec)) continue;
      if (!fn(rec)) break;
    }
    return Status();
  };
}

Status synced(int fd, const std::string& name, bool sync) {
  if (sync && ::fdatasync(fd) != 0) return Status::io_error(name, CauseId::SyncFailed, {{"cause", errno_reason()}});
  return Status();
}

// Step 1: the end mark, the head (and its copy), the image and, last, the
// tail. `header` is the new header as it will stand.
Status write_record(int fd, const std::string& name, const ChangeRecord& r, const std::string& header,
                    const RecordFeed& records, bool sync) {
  auto failed = [&] { return Status::io_error(name, CauseId::ChangeRecordNotWritten, {{"cause", errno_reason()}}); };
  const std::string head = head_bytes(r);
  std::string block(1, kFileEnd);
  uint64_t at = r.old_end();
  if (r.at != r.old_end() + 1) {
    // The head's copy, where an open looks for a record cut short.
    if (!tables::write_at(fd, (block + head).data(), 1 + head.size(), at)) return failed();
    block.clear();
    at = r.at;
  }
  block += head;
  block += header;
  Checksum sum;
  sum.add(head);
  sum.add(header);
  uint32_t recno = 0, images = 0;
  bool written = true;
  Status st = records([&](std::string_view rec) {
    if (++recno < r.first) return true;
    block += rec;
    sum.add(rec);
    ++images;
    if (block.size() < kChangeBlock) return true;
    written = tables::write_at(fd, block.data(), block.size(), at);
    at += block.size();
    block.clear();
    return written;
  });
  if (!st.ok()) return st;
  if (!written || (!block.empty() && !tables::write_at(fd, block.data(), block.size(), at))) return failed();
  // The table is held alone, and the feed gives the same records each time.
  if (recno != r.after || images != r.after + 1 - r.first)
    return Status::io_error(name, CauseId::ChangeRecordNotWritten,
                            {{"cause", "the table changed while it was written"}});
  if (Status s = synced(fd, name, sync); !s.ok()) return s;
  std::string tail(kTailSize, '\0');
  put_le(tail, 0, r.at, 8);
  put_le(tail, 8, sum.value, 8);
  tail.replace(16, kTailMark.size(), kTailMark);
  if (!tables::write_at(fd, tail.data(), tail.size(), r.tail_at())) return failed();
  return synced(fd, name, sync);
}

// The image's bytes that go to [from, to) of the new file: the header from
// offset 0, the records from record f's place.
Status read_image(int fd, const std::string& name, const ChangeRecord& r, uint64_t from, uint64_t to,
                  std::string& out) {
  out.resize(static_cast<size_t>(to - from));
  const uint64_t records_at = r.new_row(r.first);
  for (uint64_t o = from; o < to;) {
    uint64_t src = 0, n = 0;
    if (o < r.new_header) {
      src = r.image_at() + o;
      n = std::min(to, static_cast<uint64_t>(r.new_header)) - o;
    } else if (o < r.new_end()) {
      src = r.image_at() + r.new_header + (o - records_at);
      n = std::min(to, r.new_end()) - o;
    } else {
      out[static_cast<size_t>(o - from)] = kFileEnd;  // the new end mark
      ++o;
      continue;
    }
    if (!tables::read_at(fd, out.data() + (o - from), static_cast<size_t>(n), src))
      return Status::io_error(name, CauseId::ChangeNotFinished, {{"cause", errno_reason()}});
    o += n;
  }
  return Status();
}

// Steps 2 to 5 (4 and 5 when the new header is written already).
Status carry_out(int fd, const std::string& name, const ChangeRecord& r, bool header_written, bool sync) {
  auto failed = [&] { return Status::io_error(name, CauseId::ChangeNotFinished, {{"cause", errno_reason()}}); };
  const uint64_t old_header_end = r.old_header;
  if (!header_written) {
    // Step 2: from the old header's end on; records before f stay.
    const uint64_t from = std::max(old_header_end, r.new_header == r.old_header ? r.new_row(r.first) : 0);
    std::string block;
    for (uint64_t o = from; o < r.new_end(); o += block.size()) {
      if (Status st = read_image(fd, name, r, o, std::min<uint64_t>(o + kChangeBlock, r.new_end()), block); !st.ok())
        return st;
      if (!tables::write_at(fd, block.data(), block.size(), o)) return failed();
    }
    // Step 3: everything before it in one write. Count and generation go
    // together: an index built for the new count never meets the old
    // generation, nor the reverse.
    std::string front;
    if (Status st = read_image(fd, name, r, 0, std::min(old_header_end, r.new_end() + 1), front); !st.ok()) return st;
    if (!tables::write_at(fd, front.data(), front.size(), 0)) return failed();
  }
  const char end_mark = kFileEnd;
  if (!tables::write_at(fd, &end_mark, 1, r.new_end())) return failed();
  if (!tables::cut_to(fd, r.new_end() + 1)) return failed();
  return synced(fd, name, sync);
}

enum class Found { Nothing, CutShort, Before, After, Unfit };

// What lies past the records of a table of `shape`, in a file of `size`
// bytes.
Status look_past_end(int fd, const std::string& name, const Shape& shape, uint64_t size, Found& found,
                     ChangeRecord& record) {
  found = Found::Nothing;
  const uint64_t end = shape.header_length + static_cast<uint64_t>(shape.count) * shape.record_length;
  if (size <= end + 1) return Status();
  auto unreadable = [&] { return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_reason()}}); };
  if (size >= end + 1 + kHeadSize + kTailSize) {
    std::string tail(kTailSize, '\0');
    if (!tables::read_at(fd, tail.data(), tail.size(), size - kTailSize)) return unreadable();
    if (tail.substr(16) == kTailMark) {
      found = Found::Unfit;
      const uint64_t at = get_le(tail, 0, 8);
      std::string head(kHeadSize, '\0');
      if (at < kFirst32 || at > size - kTailSize - kHeadSize) return Status();
      if (!tables::read_at(fd, head.data(), head.size(), at)) return unreadable();
      if (!read_head(head, at, record) || record.file_size() != size) return Status();
      Checksum sum;
      sum.add(head);
      std::string block;
      for (uint64_t done = 0; done < record.image_size(); done += block.size()) {
        block.resize(static_cast<size_t>(std::min<uint64_t>(kChangeBlock, record.image_size() - done)));
        if (!tables::read_at(fd, block.data(), block.size(), record.image_at() + done)) return unreadable();
        sum.add(block);
      }
      if (sum.value != get_le(tail, 8, 8)) return Status();
      if (shape == record.was()) found = Found::Before;
      if (shape == record.will_be()) found = Found::After;
      return Status();
    }
  }
  std::string start(1 + kHeadMark.size(), '\0');
  if (size < end + start.size()) return Status();
  if (!tables::read_at(fd, start.data(), start.size(), end)) return unreadable();
  if (start[0] == kFileEnd && start.substr(1) == kHeadMark) found = Found::CutShort;
  return Status();
}

// The whole header as it is on disk now, parsed, and the file's size.
Status reread(int fd, const std::string& name, Header& header, std::string& header_bytes, uint64_t& size) {
  struct stat st {};
  std::string bytes(kFirst32, '\0');
  if (::fstat(fd, &st) != 0 || !tables::read_at(fd, bytes.data(), bytes.size(), 0))
    return Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", errno_reason()}});
  if (const uint32_t length = header_length_of(bytes); length > bytes.size()) {
    bytes.resize(length);
    if (!tables::read_at(fd, bytes.data(), bytes.size(), 0))
      return Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", errno_reason()}});
  }
  size = static_cast<uint64_t>(st.st_size);
  Header parsed;
  if (Status s = parse_header(bytes, size, name, parsed); !s.ok()) return s;
  bytes.resize(parsed.header_length);
  header = std::move(parsed);
  header_bytes = std::move(bytes);
  return Status();
}

bool same_layout(const Header& a, const Header& b) {
  if (a.header_length != b.header_length || a.record_length != b.record_length || a.fields.size() != b.fields.size())
    return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    const Field& x = a.fields[i];
    const Field& y = b.fields[i];
    if (x.name != y.name || x.type != y.type || x.width != y.width || x.decimals != y.decimals || x.offset != y.offset)
      return false;
  }
  return true;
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

// The link, or the file's names, and the cause without the table's name,
// which the outer status gives.
Status told_with_sharing(const std::string& name, const SharedName& how, const Status& st, CauseId linked,
                         CauseId named) {
  const std::shared_ptr<const rt::Said>& said = st.said();
  const Status cause = said && said->on == name ? Status::io_error("", said->id, said->args) : st;
  if (how.kind == SharedName::Kind::Link)
    return Status::io_error(name, linked, {{"target", how.target}, {"cause", cause}});
  return Status::io_error(name, named, {{"names", static_cast<uint32_t>(how.names)}, {"cause", cause}});
}

}  // namespace

SharedName shared_name(const std::string& path, int fd) {
  if (rt::is_link(path)) return {.kind = SharedName::Kind::Link, .target = rt::real_path(path), .names = 1};
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_nlink > 1)
    return {.kind = SharedName::Kind::Names, .target = {}, .names = st.st_nlink};
  return {};
}

Status not_packed_in_place(const std::string& name, const SharedName& how, const Status& st) {
  return told_with_sharing(name, how, st, CauseId::LinkedTableNotPacked, CauseId::NamedTableNotPacked);
}

Status not_changed_in_place(const std::string& name, const SharedName& how, const Status& st) {
  return told_with_sharing(name, how, st, CauseId::LinkedTableNotChanged, CauseId::NamedTableNotChanged);
}

Status replaceable_by_new_file(const std::string& name, const SharedName& how) {
  switch (how.kind) {
    case SharedName::Kind::None:
      return Status();
    case SharedName::Kind::Link:
      return Status::io_error(name, CauseId::LinkedTableNotReplaced, {{"target", how.target}});
    case SharedName::Kind::Names:
      return Status::io_error(name, CauseId::NamedTableNotReplaced, {{"names", static_cast<uint32_t>(how.names)}});
  }
  return Status();
}

Status rewrite_in_place(int fd, const std::string& path, const std::string& name, const Header& header,
                        const std::string& header_bytes, const NewContent& content, const KeptRecord& kept,
                        const std::function<Status()>& before_change, InPlace& out) {
  out = {.count = header.record_count, .generation = header.generation};
  Header next;
  if (Status st = parse_header(content.header, UINT64_MAX, name, next); !st.ok()) return st;
  const bool same = same_layout(header, next);
  // The new records counted, each held to the record it takes the place of
  // until the first that differs.
  uint32_t count = 0, first = 0;
  Status differ;
  RecordReader old(fd, header.header_length, header.record_length);
  Status st = content.records([&](std::string_view rec) {
    if (rec.size() != next.record_length || count == UINT32_MAX) {
      differ = Status::invalid(name, CauseId::CannotWriteRecord,
                               {{"recno", count + 1}, {"cause", "not a record of the table"}});
      return false;
    }
    ++count;
    if (kept) kept(count, rec);
    if (first != 0) return true;
    std::string_view was;
    if (!same || count > header.record_count) {
      first = count;
    } else if (!old.read(count, header.record_count, was)) {
      differ = Status::io_error(name, CauseId::CannotReadRecord, {{"recno", count}, {"cause", errno_reason()}});
      return false;
    } else if (was != rec) {
      first = count;
    }
    return true;
  });
  if (st.ok()) st = differ;
  if (!st.ok()) return st;
  // Nothing differs: the table and its generation stay as they are, so
  // that indexes built elsewhere for this table still fit it.
  if (same && first == 0 && count == header.record_count) return Status();
  if (first == 0) first = count + 1;  // only the last records go
  if (before_change)
    if (st = before_change(); !st.ok()) return st;
  const ChangeRecord plan{.before = header.record_count,
                          .after = count,
                          .first = first,
                          .old_generation = header.generation,
                          .new_generation = new_generation(),
                          .old_header = header.header_length,
                          .old_record = header.record_length,
                          .new_header = next.header_length,
                          .new_record = next.record_length};
  ChangeRecord r = plan;
  r.at = plan.head_place();
  std::string new_header = same ? header_bytes : content.header;
  new_header.replace(1, 7, count_and_date(count, update_date()));
  new_header.replace(kGenerationOffset, 8, generation_bytes(r.new_generation));
  struct stat was {};
  if (::fstat(fd, &was) != 0) return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_reason()}});
  const bool sync = rt::syncs_to_disk(path);
  // Bytes past the end mark (no reader reads them) go first: the record
  // must end the file, where an open looks for its tail.
  if (static_cast<uint64_t>(was.st_size) > r.old_end() + 1 && !tables::cut_to(fd, r.old_end() + 1))
    return Status::io_error(name, CauseId::ChangeRecordNotWritten, {{"cause", errno_reason()}});
  if (st = write_record(fd, name, r, new_header, content.records, sync); !st.ok()) {
    // Nothing of the table was touched: what was written past its end goes.
    (void)tables::cut_to(fd, std::min<uint64_t>(static_cast<uint64_t>(was.st_size), r.old_end() + 1));
    return st;
  }
  out.committed = true;
  if (st = carry_out(fd, name, r, false, sync); !st.ok()) return st;
  out.changed = true;
  out.count = r.after;
  out.generation = r.new_generation;
  return Status();
}

RecordFeed live_records(int fd, const std::string& name, const Header& header) {
  return records_of(fd, name, header.header_length, header.record_length, header.record_count,
                    [](std::string_view rec) { return rec[0] == '*'; });
}

Status replace_in_place(int fd, const std::string& path, const std::string& name, int from, InPlace& out) {
  out = {};
  Header header, source;
  std::string header_bytes, source_bytes;
  uint64_t size = 0, source_size = 0;
  if (Status st = reread(fd, name, header, header_bytes, size); !st.ok()) return st;
  // A change of its own that a process did not end comes first.
  if (size > header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length + 1)
    if (Status st = finish_interrupted_change(fd, path, name, true, header, header_bytes, size); !st.ok()) return st;
  out.count = header.record_count;
  out.generation = header.generation;
  if (Status st = reread(from, name, source, source_bytes, source_size); !st.ok()) return st;
  const NewContent content{
      .header = source_bytes,
      .records = records_of(from, name, source.header_length, source.record_length, source.record_count)};
  return rewrite_in_place(fd, path, name, header, header_bytes, content, nullptr, nullptr, out);
}

Status finish_interrupted_change(int fd, const std::string& path, const std::string& name, bool alone, Header& header,
                                 std::string& header_bytes, uint64_t& size) {
  Found found = Found::Nothing;
  ChangeRecord record;
  auto look = [&] {
    const Shape shape{header.header_length, header.record_length, header.record_count, header.generation};
    return look_past_end(fd, name, shape, size, found, record);
  };
  if (Status st = look(); !st.ok() || found == Found::Nothing) return st;
  const Writable w(fd, path);
  if (w.fd() < 0)
    return Status::io_error(name, CauseId::InterruptedChangeNotFinished, {{"cause", std::strerror(w.error())}});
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
          st = Status::io_error(name, CauseId::InterruptedChangeNotFinished, {{"cause", errno_reason()}});
        break;
      case Found::Before:
      case Found::After:
        st = carry_out(w.fd(), name, record, found == Found::After, rt::syncs_to_disk(path));
        break;
      case Found::Unfit:
        st = Status::corruption(name, CauseId::InterruptedChangeTableChanged);
        break;
    }
  }
  if (st.ok() && found != Found::Nothing) st = reread(fd, name, header, header_bytes, size);
  if (!alone) unlock(w.fd(), kLockBase, 1);
  return st;
}

}  // namespace tables::dbf
