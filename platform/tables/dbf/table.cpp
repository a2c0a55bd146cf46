#include "platform/tables/dbf/table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/tables/dbf/rewrite_in_place.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/files/own_opens.h"
#include "runtime/folders.h"
#include "runtime/kept_copy.h"
#include "runtime/lock_limit.h"

namespace tables::dbf {

namespace {

constexpr int kRecordLockTimeoutMs = 2000;
constexpr size_t kScanBlock = 1 << 20;
constexpr size_t kReadAheadBlock = 32 << 10;
constexpr size_t kAppendBlock = 64 << 10;
// The part of the file a shared open maps: the record count's page.
constexpr size_t kMappedBytes = 4096;
constexpr uint32_t kCountReadsBeforeMapping = 8;

std::string errno_text() { return std::strerror(errno); }

uint32_t count_in(const char* b) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[0])) | static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24;
}

// Rows past the counted records. An append writes its record before it
// counts it, so a writer that ends between the two leaves a row past the
// count, where the end mark belongs:
//   - a shared append (under the table's header lock): its blank record,
//     all blanks after the deletion flag;
//   - an exclusive open: the whole records it had collected, with their
//     content; a kill or a failing disk in the middle of that write may
//     leave a part of a record after them;
//   - a taking back that ended before it put the end mark back: the record
//     it took back.
// A count lowered by another program shows the same way. A reader that reads
// up to the end mark takes such rows for records; the count says they are
// none.
//
// An open that holds the table alone (exclusive), or a shared one that gets
// the header lock at once (so no append is in flight), settles them. The
// rows looked at are the whole rows from the count on that are records of
// the table: each begins with a deletion flag (blank or '*') and every
// field reads as its type (field.h: reads_as_type). The first row that is
// not (a part of a row, a row of another table, a text, the end mark) ends
// the look. Every row up to the last one that holds anything but blanks
// after its flag is taken into the table: no record with content is ever
// cut. What follows that row is cut and the end mark put after the rows;
// when it holds more than blanks (bytes that are no records: another
// program's text or rows, a part of a record), the whole file is first kept
// in a copy beside it (NAME.BAK, or the first free name after it:
// runtime/kept_copy.h), and without that copy nothing is changed. An end mark
// right after the rows ends the table: what lies past it is left as it is,
// unless it holds nothing but blank rows and end marks (a row an append
// took back and a second end mark, as a failed append of an older engine
// left them), which is cut.
//
// Taking rows in writes, in this order, the end mark after them (and cuts
// what followed), a new generation (every index built before lacks their
// keys: it no longer fits and is built again; see header.h), and the count.
// A crash between these steps leaves the rows past the count again, or
// counted with the indexes already unfit; the next such open ends the work.
//
// A shared open that cannot have the lock leaves the file as it is: the row
// may be another register's append in flight, counted a moment later.

// What a row past the count is: no record of the table, or one with only
// blanks after its flag, or one with content.
enum class RowShape { NotARow, Blank, Content };

RowShape shape_of(std::string_view row, const std::vector<Field>& fields) {
  if (row[0] != ' ' && row[0] != '*') return RowShape::NotARow;
  for (const Field& f : fields)
    if (!reads_as_type(f, row)) return RowShape::NotARow;
  return row.find_first_not_of(' ', 1) == std::string_view::npos ? RowShape::Blank : RowShape::Content;
}

// How many rows from offset end, in a file of size bytes, are taken in.
Status rows_with_content(int fd, uint64_t end, uint64_t size, const Header& header, const std::string& name,
                         uint32_t& rows) {
  rows = 0;
  const uint32_t record_length = header.record_length;
  const size_t per_block = std::max<size_t>(1, kScanBlock / record_length);
  std::string block;
  uint64_t whole = (size - end) / record_length;  // rows the file holds past the count
  for (uint64_t first = 0; first < whole;) {
    const uint64_t n = std::min<uint64_t>(per_block, whole - first);
    block.resize(static_cast<size_t>(n) * record_length);
    if (!tables::read_at(fd, block.data(), block.size(), end + first * record_length))
      return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_text()}});
    for (uint64_t i = 0; i < n; ++i) {
      const RowShape shape = shape_of(
          std::string_view(block).substr(static_cast<size_t>(i) * record_length, record_length), header.fields);
      if (shape == RowShape::NotARow) return Status();
      // A count can hold no more rows.
      if (shape == RowShape::Content) rows = static_cast<uint32_t>(std::min<uint64_t>(first + i + 1, UINT32_MAX));
    }
    first += n;
  }
  return Status();
}

// Whether the bytes from offset `from` to the end of the file, which the
// settling cuts, hold anything: more than blanks, NULs, end marks and the
// deletion flags at the start of a row (a killed append's blank row, a
// cut-off one, the padding some writers leave).
Status holds_content(int fd, uint64_t from, uint64_t size, uint32_t record_length, const std::string& name,
                     bool& content) {
  content = false;
  std::string block;
  for (uint64_t at = from; at < size && !content;) {
    block.resize(static_cast<size_t>(std::min<uint64_t>(kScanBlock, size - at)));
    if (!tables::read_at(fd, block.data(), block.size(), at))
      return Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_text()}});
    for (size_t i = 0; i < block.size() && !content; ++i) {
      const char c = block[i];
      const bool flag_place = (at + i - from) % record_length == 0;
      content = !(c == ' ' || c == '\0' || c == kFileEnd || (c == '*' && flag_place));
    }
    at += block.size();
  }
  return Status();
}

// Keeps the whole file, as it is, in a copy beside it: NAME.BAK or the first
// free name after it (beside the name the table was opened by, a link's
// too). `made` gets the copy's path; `why` says what the copy was for when
// none can be kept.
Status keep_whole_file(int fd, uint64_t size, const std::string& path, const std::string& name, std::string& made,
                       CauseId why = CauseId::NoCopyBytesPastRecords) {
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!tables::read_at(fd, bytes.data(), bytes.size(), 0))
    return Status::io_error(name, CauseId::CannotReadTable, {{"cause", errno_text()}});
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot)
                                                                                                   : path;
  if (rt::Status st = rt::keep_copy(stem + ".BAK", path, bytes, made); !st.ok())
    return Status::io_error(name, why, {{"cause", st}});
  return Status();
}

// Settles the rows past the count (see above) under the open's lock.
// header and header_bytes are the open's, brought up to date when rows are
// taken in; taken_in tells how many, copy the copy kept of the whole file
// (empty: none was needed).
Status settle_end(int fd, bool exclusive, const std::string& path, Header& header, std::string& header_bytes,
                  const std::string& name, uint32_t& taken_in, std::string& copy) {
  taken_in = 0;
  copy.clear();
  if (!exclusive && !try_lock(fd, kLockBase, 1, LockMode::Write)) return Status();
  Status st;
  // Under the lock the count and the size are final: read them again.
  char b[4];
  if (!exclusive && !tables::read_at(fd, b, sizeof b, kCountOffset))
    st = Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", errno_text()}});
  else if (!exclusive)
    header.record_count = count_in(b);
  struct stat now {};
  if (st.ok() && ::fstat(fd, &now) != 0) st = Status::io_error(name + ": " + errno_text());
  const uint64_t size = static_cast<uint64_t>(now.st_size);
  uint64_t end = header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length;
  uint32_t rows = 0;
  if (st.ok() && size > end + 1) st = rows_with_content(fd, end, size, header, name, rows);
  rows = std::min(rows, UINT32_MAX - header.record_count);
  end += static_cast<uint64_t>(rows) * header.record_length;
  // Rows taken in that end the file get the end mark after them; else it
  // goes where another byte stands.
  bool mark = rows > 0 && size == end;
  if (st.ok() && size > end && (rows > 0 || size > end + 1)) {
    char at_end = kFileEnd;
    if (!tables::read_at(fd, &at_end, 1, end))
      st = Status::io_error(name, CauseId::CannotReadTableEnd, {{"cause", errno_text()}});
    mark = at_end != kFileEnd;
  }
  // What the mark and the cut take away is kept first when it holds
  // anything. Past an end mark that stands, only what holds nothing goes (a
  // row taken back and the end mark after it, as a failed append left
  // them): anything else there is left as it is.
  bool content = false;
  if (st.ok() && size > end + (mark ? 0 : 1)) st = holds_content(fd, end, size, header.record_length, name, content);
  if (st.ok() && content && mark) st = keep_whole_file(fd, size, path, name, copy);
  if (st.ok() && (mark || (size > end + 1 && !content))) {
    const char end_mark = kFileEnd;
    if ((mark && !tables::write_at(fd, &end_mark, 1, end)) || (size > end + 1 && !tables::cut_to(fd, end + 1)))
      st = Status::io_error(name, CauseId::CannotMarkTableEnd, {{"cause", errno_text()}});
  }
  if (st.ok() && rows > 0) {
    const uint64_t generation = new_generation();
    const std::string stamp = generation_bytes(generation);
    const std::string count = count_and_date(header.record_count + rows, update_date());
    if (!tables::write_at(fd, stamp.data(), stamp.size(), kGenerationOffset) ||
        !tables::write_at(fd, count.data(), count.size(), 1)) {
      st = Status::io_error(name, CauseId::CannotMarkTableEnd, {{"cause", errno_text()}});
    } else {
      header.record_count += rows;
      header.generation = generation;
      header_bytes.replace(kGenerationOffset, stamp.size(), stamp);
      header_bytes.replace(1, count.size(), count);
      taken_in = rows;
    }
  }
  if (!exclusive) unlock(fd, kLockBase, 1);
  return st;
}

// The file a finished writer renamed into the table's place: its
// descriptor replaces fd, its count and generation go into the header.
void adopt(TableWriter& w, int& fd, Header& header, std::string& header_bytes) {
  ::close(fd);
  fd = w.take_fd();
  header.record_count = w.count();
  header.generation = w.generation();
  header_bytes.replace(1, 7, count_and_date(w.count(), update_date()));
  header_bytes.replace(kGenerationOffset, 8, generation_bytes(w.generation()));
}

Status not_a_table(const std::string& name) {
  return Status::corruption(name, CauseId::NotDbfNotRegularFile);
}

// The open file's size and kind, and whether it is still the file the path
// names (replaced tells it is not).
Status look_at(int fd, const std::string& path, const std::string& name, struct stat& by_fd, bool& replaced) {
  struct stat by_path {};
  if (::fstat(fd, &by_fd) != 0) return Status::io_error(name + ": " + errno_text());
  if (::stat(path.c_str(), &by_path) != 0 || by_path.st_ino != by_fd.st_ino || by_path.st_dev != by_fd.st_dev) {
    replaced = true;
    return Status::io_error(name, CauseId::FileKeepsBeingReplaced);
  }
  if (!S_ISREG(by_fd.st_mode)) return not_a_table(name);
  return Status();
}

// The header's bytes (fewer when the file ends first).
Status read_header(int fd, const std::string& name, std::string& bytes) {
  bytes.assign(4096, '\0');
  ssize_t got = tables::read_up_to(fd, bytes.data(), bytes.size(), 0);
  if (got >= 0) {
    bytes.resize(static_cast<size_t>(got));
    if (const uint32_t length = header_length_of(bytes); length > bytes.size()) {
      bytes.resize(length);
      got = tables::read_up_to(fd, bytes.data(), bytes.size(), 0);
    }
  }
  if (got < 0) return Status::io_error(name, CauseId::CannotReadHeaderBecause, {{"cause", errno_text()}});
  bytes.resize(static_cast<size_t>(got));
  return Status();
}

}  // namespace

bool held_by_another_program(const Status& st) {
  // A status passed on with a name before it keeps its cause.
  const std::shared_ptr<const rt::Said>& said = st.said();
  return st.kind() == Status::Kind::Locked && said &&
         (said->id == CauseId::InUseCannotOpenExclusively || said->id == CauseId::OpenedExclusivelyElsewhere);
}

// The owner closes first and acts on the result; here nobody is left to tell.
Table::~Table() { (void)close(); }

Status Table::create(const std::string& path, const std::vector<FieldInfo>& wanted) {
  std::vector<Field> fields;
  if (Status st = make_layout(wanted, fields); !st.ok()) return Status::named(Status::Kind::InvalidArgument, base_name(path), st);
  std::string header = build_header(fields, 0, update_date());
  uint32_t record_length = 1;
  for (const Field& f : fields) record_length += static_cast<uint32_t>(f.width);
  return write_empty_table(path, std::move(header), record_length);
}

Status Table::open(const std::string& path, OpenMode mode) {
  // A file replaced (by PACK or creation elsewhere) between our open() and
  // our lock is opened again, so we never work on an unlinked file.
  for (int attempt = 0;; ++attempt) {
    bool replaced = false;
    Status st = open_once(path, mode, replaced);
    if (st.ok() && !mode.read_only) rt::remove_abandoned_temporaries_of(path);
    if (!replaced || attempt == 3) return st;
  }
}

// The same through the cache of an exclusive open, for a file of size bytes.
Status Table::read_header_cached(int fd, uint64_t size, std::string& bytes) {
  cache_.knows_size(size);
  bytes.resize(static_cast<size_t>(std::min<uint64_t>(size, 4096)));
  if (!cache_.read(fd, 0, bytes.size(), bytes.data())) return read_header(fd, name_, bytes);
  if (const uint32_t length = header_length_of(bytes); length > bytes.size() && length <= size) {
    bytes.resize(length);
    if (!cache_.read(fd, 0, bytes.size(), bytes.data())) return read_header(fd, name_, bytes);
  }
  return Status();
}

Status Table::open_once(const std::string& path, OpenMode mode, bool& replaced) {
  rows_taken_in_ = 0;
  settled_copy_.clear();
  pack_copy_.clear();
  path_ = path;
  name_ = base_name(path);
  mode_ = mode;
  // An exclusive lock needs a descriptor open for writing, even for a
  // read-only use.
  int flags = (mode.read_only && !mode.exclusive) ? O_RDONLY : O_RDWR;
  bool not_a_file = false;
  int fd = open_regular(path, flags, not_a_file);
  if (fd < 0 && !not_a_file && mode.read_only && (errno == EACCES || errno == EROFS))
    fd = open_regular(path, O_RDONLY, not_a_file);
  if (not_a_file) return not_a_table(name_);
  if (fd < 0) {
    // A link to nothing is there, and is told as such: it is no missing
    // table that may be made anew in its place.
    if (errno == ENOENT && rt::is_link(path)) return Status::io_error(name_, CauseId::LinkToMissingFile);
    if (errno == ENOENT) return Status::not_found(name_, CauseId::NoSuchTable);
    return Status::io_error(name_, CauseId::CannotOpen, {{"cause", errno_text()}});
  }
  const LockMode share = mode.exclusive ? LockMode::Write : LockMode::Read;
  if (!try_lock(fd, kShareLockOffset, 1, share)) {
    const int err = errno;
    // Another program's open is waited for; this process's own does not go
    // away while it waits.
    struct stat held {};
    const bool here = ::fstat(fd, &held) == 0 && conflicts_with_own_open(held.st_dev, held.st_ino, mode.exclusive);
    if (err == EBADF || here || !wait_lock(fd, kShareLockOffset, 1, share, rt::lock_limit_ms(), name_).ok()) {
      ::close(fd);
      if (err == EBADF) return Status::io_error(name_, CauseId::NoWriteAccessCannotOpen);
      if (here) return Status::locked(name_, CauseId::OpenInThisProgram);
      return Status::locked(name_, mode.exclusive ? CauseId::InUseCannotOpenExclusively : CauseId::OpenedExclusivelyElsewhere);
    }
  }
  // A shared open reads the header first, the size after: another open
  // appends a record before it counts it, so every record the header counts
  // is inside that size. An exclusive open, whose file no other open
  // changes, takes the size first and reads the header with the first
  // records, as one block of its cache.
  std::string bytes;
  struct stat by_fd {};
  Status st;
  if (mode.exclusive) {
    st = look_at(fd, path, name_, by_fd, replaced);
    if (st.ok()) st = read_header_cached(fd, static_cast<uint64_t>(by_fd.st_size), bytes);
  } else {
    Status read = read_header(fd, name_, bytes);
    st = look_at(fd, path, name_, by_fd, replaced);  // what the file is tells more than a failed read
    if (st.ok()) st = read;
  }
  if (!st.ok()) {
    cache_.clear();
    ::close(fd);
    return st;
  }
  uint64_t size = static_cast<uint64_t>(by_fd.st_size);
  Header header;
  if (Status st = parse_header(bytes, size, name_, header); !st.ok()) {
    cache_.clear();
    ::close(fd);
    return st;
  }
  bytes.resize(header.header_length);
  // A change in the file itself that its process did not end is finished
  // before anything of the table is read.
  if (size > header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length + 1) {
    cache_.clear();
    if (Status st = finish_interrupted_change(fd, path, name_, mode.exclusive, header, bytes, size); !st.ok()) {
      ::close(fd);
      return st;
    }
  }
  // More than the end mark past the counted records: perhaps a row that an
  // append left uncounted. Nothing to look at otherwise.
  if (!mode.read_only &&
      size > header.header_length + static_cast<uint64_t>(header.record_count) * header.record_length + 1) {
    cache_.clear();  // the end it changes may be held there
    if (Status st = settle_end(fd, mode.exclusive, path, header, bytes, name_, rows_taken_in_, settled_copy_);
        !st.ok()) {
      ::close(fd);
      return st;
    }
  }
  fd_ = fd;
  file_ = {by_fd.st_dev, by_fd.st_ino};
  note_open(by_fd.st_dev, by_fd.st_ino, mode.exclusive);
  count_reads_ = 0;
  header_ = std::move(header);
  names_.build(header_.fields);
  header_bytes_ = std::move(bytes);
  date_written_ = false;
  collects_rewrites_ = mode_.exclusive && !mode_.read_only && !rt::syncs_to_disk(path_);
  return Status();
}

Status Table::close() {
  if (fd_ < 0) return Status();
  Status st = flush_appends();
  appending_ = false;  // the descriptor's locks go with it
  cache_.clear();
  ahead_.clear();
  if (map_) ::munmap(const_cast<unsigned char*>(map_), kMappedBytes);
  map_ = nullptr;
  ::close(fd_);
  fd_ = -1;
  note_closed(file_.first, file_.second, mode_.exclusive);
  return st;
}

// Every write of an open goes through here, so an exclusive open's cache
// keeps the file's bytes, and no record read ahead outlives a write.
bool Table::write_at(const char* data, size_t size, uint64_t at) {
  ++writes_;
  ahead_.clear();
  if (!tables::write_at(fd_, data, size, at)) return false;
  if (mode_.exclusive) cache_.wrote(at, std::string_view(data, size));
  return true;
}

Status Table::flush_appends() {
  if (Status st = flush_rewrites(); !st.ok()) return st;
  if (appends_.empty()) return Status();
  appends_.push_back(kFileEnd);
  bool ok = write_at(appends_.data(), appends_.size(), record_offset(appends_from_));
  appends_.clear();
  Status st = ok ? write_count_and_date()
                 : Status::io_error(name_, CauseId::CannotAppend, {{"cause", errno_text()}});
  if (!st.ok()) {
    // What is not counted does not stay in the file: a part of it may have
    // reached the disk before it filled up.
    const int err = errno;
    header_.record_count = appends_from_ - 1;
    (void)end_after(header_.record_count);
    errno = err;
  }
  return st;
}

// The end mark right after the first `count` records, and nothing past it.
// Both fit where the file already is: a full disk takes neither.
Status Table::end_after(uint32_t count) {
  const char end = kFileEnd;
  const uint64_t at = header_.header_length + static_cast<uint64_t>(count) * header_.record_length;
  if (!write_at(&end, 1, at)) return Status::io_error(name_, CauseId::CannotWriteEndMark, {{"cause", errno_text()}});
  if (!tables::cut_to(fd_, at + 1)) return Status::io_error(name_, CauseId::CannotMarkTableEnd, {{"cause", errno_text()}});
  if (mode_.exclusive) {
    cache_.clear();
    cache_.knows_size(at + 1);
  }
  return Status();
}

Status Table::put_back_count(uint32_t count) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (Status st = flush_appends(); !st.ok()) return st;
  const uint32_t was = header_.record_count;
  header_.record_count = count;
  Status st = write_count_and_date();
  if (st.ok()) st = end_after(count);
  if (!st.ok()) header_.record_count = was;
  return st;
}

Status Table::put_back_record(uint32_t recno, std::string_view bytes) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (Status st = flush_appends(); !st.ok()) return st;
  if (recno == 0 || bytes.size() != header_.record_length)
    return Status::invalid(name_, CauseId::NoRecord, {{"recno", recno}});
  if (!write_at(bytes.data(), bytes.size(), record_offset(recno)))
    return Status::io_error(name_, CauseId::CannotWriteRecord, {{"recno", recno}, {"cause", errno_text()}});
  return Status();
}

Status Table::read_now(uint64_t at, size_t size, std::string& out) {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  out.resize(size);
  const ssize_t got = tables::read_up_to(fd_, out.data(), size, at);
  if (got < 0) return Status::io_error(name_, CauseId::CannotReadTable, {{"cause", errno_text()}});
  out.resize(static_cast<size_t>(got));
  return Status();
}

Status Table::check_writable() const {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  if (mode_.read_only) return Status::invalid(name_, CauseId::OpenedReadOnly);
  return Status();
}

Status Table::refresh_count() {
  char b[4];
  // A shared open that reads the count again and again (a walk, appends)
  // maps the header page and reads it from memory from then on; an open
  // that reads it a few times only is spared the mapping.
  if (!map_ && !mode_.exclusive && ++count_reads_ > kCountReadsBeforeMapping) {
    void* map = ::mmap(nullptr, kMappedBytes, PROT_READ, MAP_SHARED, fd_, 0);
    map_ = map == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(map);
  }
  if (map_) {
    std::memcpy(b, map_ + kCountOffset, 4);
  } else if (!tables::read_at(fd_, b, 4, kCountOffset)) {
    return Status::io_error(name_, CauseId::CannotReadHeaderBecause, {{"cause", errno_text()}});
  }
  header_.record_count = count_in(b);
  return Status();
}

uint32_t Table::record_count() {
  if (fd_ < 0) return 0;
  // A count that cannot be read stays the one read last; the record read
  // or write that follows reports the error.
  if (!mode_.exclusive) (void)refresh_count();
  return header_.record_count;
}

std::string Table::blank_record() const { return std::string(header_.record_length, ' '); }

Status Table::read_record(uint32_t recno, std::string& buf) {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  if (recno == 0 || recno > header_.record_count) {
    if (!mode_.exclusive)
      if (Status st = refresh_count(); !st.ok()) return st;
    if (recno == 0 || recno > header_.record_count)
      return Status::not_found(name_, CauseId::NoRecord, {{"recno", recno}});
  }
  buf.resize(header_.record_length);
  if (mode_.exclusive) {
    if (!appends_.empty() && recno >= appends_from_) {
      buf.assign(appends_, static_cast<size_t>(recno - appends_from_) * header_.record_length, header_.record_length);
      return Status();
    }
    if (const size_t at = static_cast<size_t>(recno - rewrites_from_) * header_.record_length;
        recno >= rewrites_from_ && at < rewrites_.size()) {
      buf.assign(rewrites_, at, header_.record_length);
      return Status();
    }
    if (cache_.read(fd_, record_offset(recno), header_.record_length, buf.data())) return Status();
  }
  if (!tables::read_at(fd_, buf.data(), buf.size(), record_offset(recno)))
    return Status::io_error(name_, CauseId::CannotReadRecord, {{"recno", recno}, {"cause", errno_text()}});
  return Status();
}

Status Table::read_record_ahead(uint32_t recno, std::string& buf) {
  const size_t length = header_.record_length;
  const bool held = recno >= ahead_from_ && static_cast<size_t>(recno - ahead_from_) * length < ahead_.size();
  if (fd_ < 0 || mode_.exclusive || recno == 0 || (!held && recno > header_.record_count))
    return read_record(recno, buf);  // the count read again, or the record refused, as a read of it does
  if (!held) {
    ahead_.clear();
    const uint32_t records = static_cast<uint32_t>(std::max<size_t>(1, kReadAheadBlock / length));
    ahead_.resize(std::min(records, header_.record_count - recno + 1) * length);
    if (ahead_.size() <= length || !tables::read_at(fd_, ahead_.data(), ahead_.size(), record_offset(recno))) {
      ahead_.clear();  // one record, or a file cut short meanwhile: read as read_record() reads and tells
      return read_record(recno, buf);
    }
    ahead_from_ = recno;
  }
  buf.assign(ahead_, static_cast<size_t>(recno - ahead_from_) * length, length);
  return Status();
}

Status Table::write_count_and_date() {
  std::string b = count_and_date(header_.record_count, update_date());
  if (!write_at(b.data(), b.size(), 1)) return Status::io_error(name_, CauseId::CannotWriteHeaderBecause, {{"cause", errno_text()}});
  header_bytes_.replace(1, b.size(), b);
  date_written_ = true;
  return Status();
}

Status Table::write_record(uint32_t recno, std::string_view buf) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (recno == 0 || recno > header_.record_count) {
    if (!mode_.exclusive)
      if (Status st = refresh_count(); !st.ok()) return st;
    if (recno == 0 || recno > header_.record_count)
      return Status::not_found(name_, CauseId::NoRecord, {{"recno", recno}});
  }
  if (mode_.exclusive && !appends_.empty() && recno >= appends_from_) {
    appends_.replace(static_cast<size_t>(recno - appends_from_) * header_.record_length, header_.record_length, buf);
    return Status();
  }
  if (collects_rewrites_) return collect_rewrite(recno, buf);
  if (!write_at(buf.data(), buf.size(), record_offset(recno)))
    return Status::io_error(name_, CauseId::CannotWriteRecord, {{"recno", recno}, {"cause", errno_text()}});
  return write_date_once();
}

// The header's date, at the first change of a record. Only the date: in a
// shared open the count on disk may be newer than ours.
Status Table::write_date_once() {
  if (date_written_) return Status();
  std::string b = count_and_date(0, update_date()).substr(0, 3);
  if (!write_at(b.data(), b.size(), 1)) return Status::io_error(name_, CauseId::CannotWriteHeaderBecause, {{"cause", errno_text()}});
  date_written_ = true;
  return Status();
}

// A record that does not follow the ones collected (or too many of them)
// writes those first.
Status Table::collect_rewrite(uint32_t recno, std::string_view buf) {
  const size_t length = header_.record_length;
  const uint32_t next = rewrites_from_ + static_cast<uint32_t>(rewrites_.size() / length);
  if (!rewrites_.empty() && (recno < rewrites_from_ || recno > next || rewrites_.size() >= kAppendBlock))
    if (Status st = flush_rewrites(); !st.ok()) return st;
  if (rewrites_.empty()) rewrites_from_ = recno;
  if (const size_t at = static_cast<size_t>(recno - rewrites_from_) * length; at < rewrites_.size())
    rewrites_.replace(at, length, buf);
  else
    rewrites_.append(buf);
  return Status();
}

Status Table::flush_rewrites() {
  if (rewrites_.empty()) return Status();
  const bool ok = write_at(rewrites_.data(), rewrites_.size(), record_offset(rewrites_from_));
  const uint32_t first = rewrites_from_;
  rewrites_.clear();
  if (!ok) return Status::io_error(name_, CauseId::CannotWriteRecord, {{"recno", first}, {"cause", errno_text()}});
  return write_date_once();
}

Status Table::begin_append(uint32_t& recno) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (mode_.exclusive) {
    recno = header_.record_count + 1;
    return Status();
  }
  // Under the header lock, so two opens never take the same number.
  if (Status st = lock_header(); !st.ok()) return st;
  Status st = refresh_count();
  const uint32_t n = header_.record_count + 1;
  // The new record is ours to fill before anyone else may change it: locked
  // before the count shows it to others.
  if (st.ok()) st = lock_record(n);
  if (!st.ok()) {
    end_append();
    return st;
  }
  recno = n;
  return Status();
}

Status Table::lock_header() {
  if (Status st = check_writable(); !st.ok()) return st;
  if (mode_.exclusive || appending_) return Status();
  if (Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, rt::lock_limit_ms(), name_); !st.ok()) return st;
  appending_ = true;
  return Status();
}

bool Table::try_lock_header() {
  if (fd_ < 0 || mode_.read_only) return false;
  if (mode_.exclusive || appending_) return true;
  appending_ = try_lock(fd_, kLockBase, 1, LockMode::Write);
  return appending_;
}

void Table::end_append() {
  if (!appending_) return;
  appending_ = false;
  unlock(fd_, kLockBase, 1);
}

Status Table::append_record(std::string_view buf, uint32_t& recno) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (mode_.exclusive) {
    if (appends_.empty()) appends_from_ = header_.record_count + 1;
    appends_.append(buf.data(), buf.size());
    recno = ++header_.record_count;
    return appends_.size() >= kAppendBlock ? flush_appends() : Status();
  }
  const bool own_section = !appending_;
  uint32_t n = header_.record_count + 1;
  if (own_section)
    if (Status st = begin_append(n); !st.ok()) return st;
  std::string bytes(buf);
  bytes.push_back(kFileEnd);
  // The record goes first, the count after: a reader never counts a record
  // that is not there.
  Status st;
  if (!write_at(bytes.data(), bytes.size(), record_offset(n)))
    st = Status::io_error(name_, CauseId::CannotAppend, {{"cause", errno_text()}});
  if (st.ok()) {
    header_.record_count = n;
    st = write_count_and_date();
  }
  if (!st.ok()) {
    // The count on disk is the old one: the record, or the part of it
    // that reached the disk before it filled up, goes again.
    const int err = errno;
    header_.record_count = n - 1;
    (void)end_after(n - 1);
    errno = err;
  }
  if (st.ok()) recno = n;
  if (own_section) {
    if (!st.ok()) unlock_record(n);
    end_append();
  }
  return st;
}

Status Table::withdraw_append(uint32_t recno) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (Status st = flush_appends(); !st.ok()) return st;
  const bool lock = !mode_.exclusive && !appending_;
  if (lock) {
    if (Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, rt::lock_limit_ms(), name_); !st.ok()) return st;
  }
  Status st = mode_.exclusive ? Status() : refresh_count();
  if (st.ok() && recno > header_.record_count) {
    // Never counted (its write failed): nothing of it stays past the end.
    st = end_after(header_.record_count);
  } else if (st.ok() && recno == header_.record_count) {
    // Uncounted first: the end mark over its first byte and the bytes after
    // it are past the table's end for every reader; then they go.
    header_.record_count = recno - 1;
    st = write_count_and_date();
    if (st.ok()) st = end_after(recno - 1);
  } else if (st.ok()) {
    std::string gone = blank_record();
    gone[0] = '*';
    if (!write_at(gone.data(), gone.size(), record_offset(recno)))
      st = Status::io_error(name_, CauseId::CannotWriteRecord, {{"recno", recno}, {"cause", errno_text()}});
  }
  if (lock) unlock(fd_, kLockBase, 1);
  return st;
}

Status Table::lock_record(uint32_t recno) {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  Status st = wait_lock(fd_, kLockBase + recno, 1, LockMode::Write, kRecordLockTimeoutMs, name_);
  if (st.kind() == Status::Kind::Locked)
    return Status::locked(name_, CauseId::RecordLockedByAnotherUser, {{"recno", recno}});
  return st;
}

void Table::unlock_record(uint32_t recno) {
  if (fd_ >= 0) unlock(fd_, kLockBase + recno, 1);
}

Status Table::write_generation(uint64_t generation) {
  std::string b = generation_bytes(generation);
  if (!write_at(b.data(), b.size(), kGenerationOffset))
    return Status::io_error(name_, CauseId::CannotWriteHeaderBecause, {{"cause", errno_text()}});
  header_bytes_.replace(kGenerationOffset, b.size(), b);
  header_.generation = generation;
  return Status();
}

Status Table::stamp_generation() {
  if (header_.generation != 0 || fd_ < 0 || mode_.read_only) return Status();
  if (mode_.exclusive) return write_generation(new_generation());
  // Under the header lock, so that two shared opens agree on one.
  if (Status st = wait_lock(fd_, kLockBase, 1, LockMode::Write, rt::lock_limit_ms(), name_); !st.ok()) return st;
  char b[32];
  Status st;
  if (!tables::read_at(fd_, b, sizeof b, 0))
    st = Status::io_error(name_, CauseId::CannotReadHeaderBecause, {{"cause", errno_text()}});
  else if (uint64_t on_disk = generation_of(std::string_view(b, sizeof b)); on_disk != 0)
    header_.generation = on_disk;
  else
    st = write_generation(new_generation());
  unlock(fd_, kLockBase, 1);
  return st;
}

Status read_generation(const std::string& path, uint64_t& out) {
  out = 0;
  bool not_a_file = false;
  int fd = open_regular(path, O_RDONLY, not_a_file);
  if (not_a_file) return not_a_table(base_name(path));
  if (fd < 0)
    return errno == ENOENT ? Status::not_found(base_name(path), CauseId::NoSuchTable)
                           : Status::io_error(base_name(path), CauseId::CannotOpen, {{"cause", errno_text()}});
  struct stat st {};
  const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char b[32];
  bool read = file && tables::read_at(fd, b, sizeof b, 0);
  ::close(fd);
  if (!file) return not_a_table(base_name(path));
  std::string_view first(b, read ? sizeof b : 0);
  if (header_length_of(first) == 0) return Status::corruption(base_name(path), CauseId::NotDbf);
  out = generation_of(first);
  return Status();
}

bool Table::record_held_elsewhere(uint32_t recno) {
  if (fd_ < 0 || mode_.exclusive) return false;
  if (!try_lock(fd_, kLockBase + recno, 1, LockMode::Read)) return true;
  unlock(fd_, kLockBase + recno, 1);
  return false;
}

Status Table::sync() {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  if (mode_.read_only) return Status();
  if (Status st = flush_appends(); !st.ok()) return st;
  if (rt::syncs_to_disk(path_) && ::fdatasync(fd_) != 0)
    return Status::io_error(name_, CauseId::SyncFailed, {{"cause", errno_text()}});
  return Status();
}

// Like PACK, through a temporary file renamed into place: a crash leaves
// the old table or the empty one, whole. The new file's own generation keeps
// an index that a crash keeps from being built again from being taken for it.
Status Table::zap() {
  if (Status st = check_writable(); !st.ok()) return st;
  if (!mode_.exclusive) return Status::invalid(name_, CauseId::ZapNeedsExclusiveOpen);
  // Collected writes go to the old file first: on failure it is whole.
  if (Status st = flush_appends(); !st.ok()) return st;
  cache_.clear();  // of no use for the file that replaces this one
  // A table others reach through its other names is emptied in the file
  // itself; no row stays, so no copy is kept (the record past the end
  // keeps it whole until the header says it is empty).
  if (const SharedName how = shared_name(path_, fd_); how.kind != SharedName::Kind::None) {
    const NewContent nothing{.header = header_bytes_, .records = [](const auto&) { return Status(); }};
    return change_shared(how, nothing, nullptr, false);
  }
  TableWriter w;
  Status st = w.begin(path_, header_bytes_, header_.record_length, false);
  if (st.ok()) st = w.finish();
  if (!st.ok()) return st;
  adopt(w, fd_, header_, header_bytes_);
  return Status();
}

Status Table::pack(const std::function<void(uint32_t, std::string_view)>& kept) {
  if (Status st = check_writable(); !st.ok()) return st;
  if (!mode_.exclusive) return Status::invalid(name_, CauseId::PackNeedsExclusiveOpen);
  if (Status st = flush_appends(); !st.ok()) return st;
  cache_.clear();  // of no use for the file that replaces this one
  if (const SharedName how = shared_name(path_, fd_); how.kind != SharedName::Kind::None) return pack_shared(how, kept);
  // Without a deleted record the table stays as it is, its generation too:
  // indexes other registers built for it (through a link to it, say) still
  // fit, and theirs need not be built again because of this one.
  bool any_deleted = false;
  if (Status st = scan(1, [&](uint32_t, std::string_view rec) { return !(any_deleted = rec[0] == '*'); }); !st.ok())
    return st;
  if (!any_deleted)
    return scan(1, [&](uint32_t recno, std::string_view rec) {
      if (kept) kept(recno, rec);
      return true;
    });
  TableWriter w;
  Status st = w.begin(path_, header_bytes_, header_.record_length, false);
  Status add_st;
  if (st.ok()) {
    st = scan(1, [&](uint32_t, std::string_view rec) {
      if (rec[0] == '*') return true;
      add_st = w.add(rec);
      if (kept) kept(w.count(), rec);
      return add_st.ok();
    });
  }
  if (st.ok()) st = add_st;
  if (st.ok()) st = w.finish();
  if (!st.ok()) return st;
  cache_.clear();
  adopt(w, fd_, header_, header_bytes_);
  return Status();
}

// The copy a pack in the file itself keeps first, beside the name this open
// took.
Status Table::keep_copy() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Status::io_error(name_, CauseId::CannotReadTable, {{"cause", errno_text()}});
  writes_at_copy_ = writes_;
  return keep_whole_file(fd_, static_cast<uint64_t>(st.st_size), path_, name_, pack_copy_, CauseId::NoCopyBeforePack);
}

Status Table::keep_copy_before_pack() {
  if (Status st = check_writable(); !st.ok()) return st;
  if (!mode_.exclusive || !pack_copy_.empty()) return Status();
  const SharedName how = shared_name(path_, fd_);
  if (how.kind == SharedName::Kind::None) return Status();
  if (Status st = flush_appends(); !st.ok()) return st;
  if (Status st = keep_copy(); !st.ok()) return not_packed_in_place(name_, how, st);
  return Status();
}

Status Table::pack_shared(const SharedName& how, const std::function<void(uint32_t, std::string_view)>& kept) {
  return change_shared(how, {.header = header_bytes_, .records = live_records(fd_, name_, header_)}, kept, true);
}

// A change in the file itself (rewrite_in_place.h); a pack's after a copy
// of the table beside the name this open took. A change that did not
// happen leaves no copy, and says how the table is shared.
Status Table::change_shared(const SharedName& how, const NewContent& content,
                            const std::function<void(uint32_t, std::string_view)>& kept, bool packs) {
  // The copy kept before the rows were marked serves; else one is kept now.
  auto keep = [&] { return pack_copy_.empty() ? keep_copy() : Status(); };
  InPlace done;
  Status st = rewrite_in_place(fd_, path_, name_, header_, header_bytes_, content, kept,
                               packs ? std::function<Status()>(keep) : nullptr, done);
  cache_.clear();  // the file's bytes changed beneath it
  // A copy for a change not made goes: the pack did not happen, and this
  // open changed nothing since the copy.
  if (((!st.ok() && !done.committed) || (st.ok() && !done.changed)) && writes_ == writes_at_copy_ &&
      !pack_copy_.empty()) {
    (void)rt::erase_file(pack_copy_);
    pack_copy_.clear();
  }
  if (!st.ok() && !done.committed)
    return packs ? not_packed_in_place(name_, how, st) : not_changed_in_place(name_, how, st);
  if (!st.ok()) return st;
  if (done.changed) {
    header_.record_count = done.count;
    header_bytes_.replace(1, 7, count_and_date(done.count, update_date()));
    header_.generation = done.generation;
    header_bytes_.replace(kGenerationOffset, 8, generation_bytes(done.generation));
    date_written_ = true;
  }
  return Status();
}

Status Table::scan(uint32_t from, const std::function<bool(uint32_t, std::string_view)>& fn) {
  if (fd_ < 0) return Status::invalid("", CauseId::NoTableOpen);
  if (Status st = flush_appends(); !st.ok()) return st;
  uint32_t count = record_count();
  size_t per_block = std::max<size_t>(1, kScanBlock / header_.record_length);
  std::string block;
  for (uint32_t recno = std::max<uint32_t>(from, 1); recno <= count;) {
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(per_block, count - recno + 1));
    block.resize(static_cast<size_t>(n) * header_.record_length);
    if (!tables::read_at(fd_, block.data(), block.size(), record_offset(recno)))
      return Status::io_error(name_, CauseId::CannotReadRecord, {{"recno", recno}, {"cause", errno_text()}});
    for (uint32_t i = 0; i < n; ++i) {
      std::string_view rec(block.data() + static_cast<size_t>(i) * header_.record_length, header_.record_length);
      if (!fn(recno + i, rec)) return Status();
    }
    recno += n;
  }
  return Status();
}

}  // namespace tables::dbf
