#include "platform/tables/update_journal.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

#include "platform/tables/dbf/header.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/change_log.h"
#include "platform/tables/ntx/ntx_page.h"
#include "runtime/folder_listing.h"
#include "runtime/folders.h"
#include "runtime/lock_limit.h"

// Turns at the header lock. Every shared write of a table with indexes
// passes its header lock, one writer at a time. Left to the kernel, a
// writer that lets it go and asks again a few microseconds later nearly
// always has it back before a waiter woken by the release runs, while a
// waiter that asks again and again takes it at random: most writes pass at
// once, a few wait for many milliseconds, and each release wakes waiters
// for nothing. So the writers take turns:
//   - a writer in its turn takes the lock at once (one request, as before);
//   - a writer in its turn notes when it last took the lock (offset 8 of
//     the first page);
//   - a writer that finds the lock taken, or finds someone in line while it
//     is not in its turn, gets in line: the line's lock (byte 0 of the
//     journal), held by the first in line, the others asleep in the kernel
//     behind it. The first in line raises the line's word (offset 0) and
//     sleeps on the turn word (offset 4), waking at least every millisecond;
//     it asks for the header lock once the turn word has moved, or once the
//     writer in turn has not taken the lock for kTurnLeftAfter (it left the
//     table, or died), never in the short pauses between that writer's
//     writes. Once it has the lock it lowers the word, lets the line's lock
//     go, and its turn begins;
//   - a writer in its turn that begins a write once its turn has lasted
//     kTurn and held kTurnWrites writes, with the line's word raised, ends
//     its turn: it moves the turn word on, wakes the first in line and gets
//     in line itself. The second section of an append never ends a turn, so
//     an append is not cut in two.
// So the writers of a busy table take the lock in turns of some
// milliseconds and a few hundred writes each: a writer in its turn is
// not slowed by the others, a writer waits once a turn, and nobody waits
// longer than the turns of those before it in line. The words are hints,
// read and written in the mapped page: a writer that dies first in line
// leaves the line's word raised, which costs the writer in turn an early
// end of its turn until the next first in line lowers it; a turn word nobody
// moves costs the first in line at most a millisecond's sleep. The lock
// alone decides who writes.

namespace tables {

namespace {

using ntx::format::get16;
using ntx::format::get32;
using ntx::format::get64;
using ntx::format::kChangeLogEnd;
using ntx::format::kPageSize;
using ntx::format::put16;
using ntx::format::put32;
using ntx::format::put64;

constexpr char kTag[4] = {'K', 'J', 'R', 'N'};
constexpr uint64_t kBlockAt = 4096;   // the first page is the writers' line
constexpr size_t kOffInLine = 0;      // u32: the first in line is waiting
constexpr size_t kOffTurnOver = 4;    // u32: moves on when a turn ends
constexpr size_t kOffLastTaken = 8;   // u64: when the writer in turn last took the lock (steady clock, ns)
constexpr size_t kOffUnfinished = 16;  // u32: the number of the block whose update is not finished
constexpr int64_t kLineLockOffset = 0;
constexpr auto kTurn = std::chrono::milliseconds(8);
constexpr int kTurnWrites = 400;
constexpr auto kLongestSleep = std::chrono::milliseconds(1);
// A writer in turn that has not taken the lock for this long has left it.
constexpr auto kTurnLeftAfter = std::chrono::milliseconds(1);
constexpr uint16_t kLayout = 1;
constexpr size_t kFixed = 72;                // the block's fixed part
constexpr uint32_t kMostBlock = 64u << 20;   // no block of a real update comes near it
constexpr int kIndexLockTimeoutMs = 5000;    // as an index update waits for it
constexpr uint32_t kBeforeFollows = 1, kAfterFollows = 2;

// Offsets in the fixed part.
constexpr size_t kOffLayout = 4, kOffIndexes = 6, kOffNumber = 8, kOffLength = 12, kOffPages = 16, kOffCheck = 20,
                 kOffGeneration = 24, kOffDevice = 32, kOffInode = 40, kOffHeaderLength = 48, kOffRecordLength = 52,
                 kOffCountBefore = 56, kOffCountAfter = 60, kOffRecno = 64, kOffFlags = 68;

std::string errno_text() { return std::strerror(errno); }

static_assert(std::endian::native == std::endian::little, "the check reads the block's words as stored");

// A check of the block that a part of another update's block, or bytes of
// no update, pass only by chance: eight bytes at a time, mixed.
uint32_t check_of(std::string_view block) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ block.size();
  size_t i = 0;
  for (; i + 8 <= block.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, block.data() + i, 8);
    if (i == kOffCheck - 4) w &= 0x00000000FFFFFFFFull;  // bytes 20..23, the check itself, as 0
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < block.size(); ++i) h = (h ^ static_cast<unsigned char>(block[i])) * 0x100000001B3ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// A fresh number for each update of this process; never 0.
uint32_t next_number() {
  static std::atomic<uint64_t> state{[] {
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
           static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }()};
  for (;;) {
    uint64_t x = state.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    if (const auto n = static_cast<uint32_t>(x); n != 0) return n;
  }
}

std::string name_of(const std::string& path) { return dbf::base_name(path); }

// The journal's bytes as read, taken apart.
struct Block {
  std::string bytes;
  uint32_t number = 0, pages = 0;
  uint64_t generation = 0, device = 0, inode = 0;
  uint32_t header_length = 0, record_length = 0, count_before = 0, count_after = 0, recno = 0, flags = 0;
  std::string_view before, after;
  struct Index {
    std::string name;
    uint64_t device = 0, inode = 0, size = 0;
    std::string_view header;  // kChangeLogEnd bytes
  };
  std::vector<Index> indexes;
  struct Page {
    size_t index = 0;
    uint32_t offset = 0;
    std::string_view bytes;
  };
  std::vector<Page> page_images;
};

// Reads the journal's block: false when there is none, or it is not whole.
bool read_block(int fd, Block& b) {
  char fixed[kFixed];
  if (!read_at(fd, fixed, kFixed, kBlockAt) || std::memcmp(fixed, kTag, 4) != 0 || get16(fixed + kOffLayout) != kLayout)
    return false;
  const uint32_t length = get32(fixed + kOffLength);
  if (length < kFixed || length > kMostBlock) return false;
  b.bytes.resize(length);
  if (!read_at(fd, b.bytes.data(), length, kBlockAt) || check_of(b.bytes) != get32(b.bytes.data() + kOffCheck))
    return false;
  const char* p = b.bytes.data();
  b.number = get32(p + kOffNumber);
  b.pages = get32(p + kOffPages);
  b.generation = get64(p + kOffGeneration);
  b.device = get64(p + kOffDevice);
  b.inode = get64(p + kOffInode);
  b.header_length = get32(p + kOffHeaderLength);
  b.record_length = get32(p + kOffRecordLength);
  b.count_before = get32(p + kOffCountBefore);
  b.count_after = get32(p + kOffCountAfter);
  b.recno = get32(p + kOffRecno);
  b.flags = get32(p + kOffFlags);
  std::string_view rest(b.bytes);
  rest.remove_prefix(kFixed);
  auto take = [&rest](size_t n, std::string_view& out) {
    if (rest.size() < n) return false;
    out = rest.substr(0, n);
    rest.remove_prefix(n);
    return true;
  };
  if ((b.flags & kBeforeFollows) && !take(b.record_length, b.before)) return false;
  if ((b.flags & kAfterFollows) && !take(b.record_length, b.after)) return false;
  const uint16_t count = get16(p + kOffIndexes);
  std::string_view v;
  for (uint16_t i = 0; i < count; ++i) {
    Block::Index x;
    if (!take(1, v) || v[0] == 0) return false;
    const size_t n = static_cast<unsigned char>(v[0]);
    if (!take(n, v)) return false;
    x.name.assign(v);
    // A name in the table's folder, never a way out of it.
    if (x.name.find('/') != std::string::npos || x.name == "." || x.name == "..") return false;
    if (!take(24, v)) return false;
    x.device = get64(v.data());
    x.inode = get64(v.data() + 8);
    x.size = get64(v.data() + 16);
    if (!take(kChangeLogEnd, x.header)) return false;
    b.indexes.push_back(std::move(x));
  }
  for (uint32_t i = 0; i < b.pages; ++i) {
    Block::Page pg;
    if (!take(5, v)) return false;
    pg.index = static_cast<unsigned char>(v[0]);
    pg.offset = get32(v.data() + 1);
    if (pg.index >= b.indexes.size() || pg.offset < kPageSize || pg.offset % kPageSize != 0) return false;
    if (!take(kPageSize, pg.bytes)) return false;
    b.page_images.push_back(pg);
  }
  return rest.empty() && b.number != 0;
}

// Opens the journal at path for writing without following a link: -1 with
// errno (ELOOP for a link or anything but a regular file) when not.
int open_journal(const std::string& path, bool create, mode_t mode) {
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = create ? ::open(path.c_str(), flags | O_CREAT | O_EXCL, mode) : ::open(path.c_str(), flags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = ELOOP;
    return -1;
  }
  return fd;
}

}  // namespace

std::string journal_path(const std::string& table_path) {
  const size_t slash = table_path.rfind('/');
  const size_t at = slash == std::string::npos ? 0 : slash + 1;
  return table_path.substr(0, at) + "." + table_path.substr(at) + ".journal";
}

UpdateJournal::~UpdateJournal() { close(); }

void UpdateJournal::close() {
  if (line_) ::munmap(line_, kBlockAt);
  line_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  block_.clear();
  in_turn_ = false;
}

namespace {

std::atomic_ref<uint32_t> word_at(unsigned char* page, size_t offset) {
  return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(page + offset));
}

std::atomic_ref<int64_t> time_at(unsigned char* page, size_t offset) {
  return std::atomic_ref<int64_t>(*reinterpret_cast<int64_t*>(page + offset));
}

int64_t ns_of(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Sleeps while the word holds `was`, for `most` at most (a futex of the
// file's page, shared by every process that maps it).
void sleep_on(unsigned char* page, size_t offset, uint32_t was, std::chrono::nanoseconds most) {
  struct timespec t {
    static_cast<time_t>(most.count() / 1'000'000'000), static_cast<long>(most.count() % 1'000'000'000)
  };
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(page + offset), FUTEX_WAIT, was, &t, nullptr, 0);
}

void wake_one(unsigned char* page, size_t offset) {
  ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(page + offset), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}

}  // namespace

Status UpdateJournal::take_header(dbf::Table& table, bool starts) {
  if (table.exclusive() || table.holds_header()) return table.lock_header();
  if (!line_) {
    if (Status st = fd_ < 0 ? open_beside(table) : Status(); !st.ok() || !line_) return table.lock_header();
  }
  const auto now = std::chrono::steady_clock::now();
  const bool line_waits = word_at(line_, kOffInLine).load(std::memory_order_acquire) != 0;
  const bool turn_over =
      in_turn_ && starts && line_waits && now - turn_began_ >= kTurn && writes_in_turn_ >= kTurnWrites;
  if ((in_turn_ && !turn_over) || !line_waits) {
    if (table.try_lock_header()) {
      if (!in_turn_) {
        turn_began_ = now;
        writes_in_turn_ = 0;
      }
      in_turn_ = true;
      writes_in_turn_ += starts;
      time_at(line_, kOffLastTaken).store(ns_of(now), std::memory_order_relaxed);
      return Status();
    }
  }
  if (turn_over) {
    word_at(line_, kOffTurnOver).fetch_add(1, std::memory_order_acq_rel);
    wake_one(line_, kOffTurnOver);
  }
  in_turn_ = false;
  return wait_in_line(table);
}

// In line for the header lock: first the line's lock, then the header lock
// as turns end (see above).
Status UpdateJournal::wait_in_line(dbf::Table& table) {
  const std::string name = name_of(journal_path(table.path()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(rt::lock_limit_ms());
  if (Status st = wait_lock(fd_, kLineLockOffset, 1, LockMode::Write, rt::lock_limit_ms(), name); !st.ok())
    return st;
  word_at(line_, kOffInLine).store(1, std::memory_order_release);
  // The lock is asked for once the turn ends, or once the writer in turn
  // has left it (or died): not in the short pauses between its writes.
  const uint32_t entered = word_at(line_, kOffTurnOver).load(std::memory_order_acquire);
  Status st;
  for (;;) {
    const uint32_t turn = word_at(line_, kOffTurnOver).load(std::memory_order_acquire);
    const auto now = std::chrono::steady_clock::now();
    const bool left = ns_of(now) - time_at(line_, kOffLastTaken).load(std::memory_order_relaxed) >=
                      std::chrono::nanoseconds(kTurnLeftAfter).count();
    if ((turn != entered || left) && table.try_lock_header()) break;
    if (now >= deadline) {
      st = Status::locked(table.name(), CauseId::LockedByAnotherUser);
      break;
    }
    sleep_on(line_, kOffTurnOver, turn, std::min<std::chrono::nanoseconds>(kLongestSleep, deadline - now));
  }
  word_at(line_, kOffInLine).store(0, std::memory_order_release);
  unlock(fd_, kLineLockOffset, 1);
  if (st.ok()) {
    in_turn_ = true;
    turn_began_ = std::chrono::steady_clock::now();
    writes_in_turn_ = 1;
    time_at(line_, kOffLastTaken).store(ns_of(turn_began_), std::memory_order_relaxed);
  }
  return st;
}

// The journal beside the table: the one there, or a new one that whoever
// may write the table may write too.
Status UpdateJournal::open_beside(const dbf::Table& table) {
  const std::string path = journal_path(table.path());
  const std::string name = name_of(path);
  for (int attempt = 0; fd_ < 0 && attempt < 3; ++attempt) {
    fd_ = open_journal(path, false, 0);
    if (fd_ >= 0 || errno != ENOENT) break;
    struct stat of_table {};
    const bool looked = ::stat(table.path().c_str(), &of_table) == 0;
    fd_ = open_journal(path, true, 0600);
    if (fd_ < 0 && errno == EEXIST) continue;  // another register made it meanwhile
    if (fd_ >= 0) {
      rt::note_created(path);
      if (looked) {
        // The group first (a change of group may clear mode bits); where it
        // cannot be given, the journal keeps the group it was made with.
        (void)!::fchown(fd_, static_cast<uid_t>(-1), of_table.st_gid);
        (void)::fchmod(fd_, of_table.st_mode & 0666);
      }
    }
  }
  if (fd_ >= 0) {
    // The line's page: there from the first writer on (a file cut shorter
    // gets it back; it is no change any reader sees).
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && (st.st_size >= static_cast<off_t>(kBlockAt) || ::ftruncate(fd_, kBlockAt) == 0)) {
      void* page = ::mmap(nullptr, kBlockAt, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      line_ = page == MAP_FAILED ? nullptr : static_cast<unsigned char*>(page);
    }
    return Status();
  }
  if (errno == ELOOP) return Status::io_error(name, CauseId::JournalNotARegularFile);
  return Status::io_error(name, CauseId::CannotKeepJournal, {{"cause", errno_text()}});
}

Status UpdateJournal::keep(const dbf::Table& table, const RecordChange& change,
                           const std::vector<ntx::NtxFile*>& orders, uint32_t& number) {
  number = 0;
  const std::string folder = rt::folder_of(table.path());
  for (const ntx::NtxFile* f : orders)
    if (rt::folder_of(f->path()) != folder || name_of(f->path()).size() > 255) return Status();
  std::string& b = block_;
  b.assign(kFixed, '\0');
  std::memcpy(b.data(), kTag, 4);
  put16(b.data() + kOffLayout, kLayout);
  put16(b.data() + kOffIndexes, static_cast<uint16_t>(orders.size()));
  put64(b.data() + kOffGeneration, table.generation());
  put64(b.data() + kOffDevice, static_cast<uint64_t>(table.file_id().first));
  put64(b.data() + kOffInode, static_cast<uint64_t>(table.file_id().second));
  put32(b.data() + kOffHeaderLength, table.header_length());
  put32(b.data() + kOffRecordLength, table.record_length());
  put32(b.data() + kOffCountBefore, change.count_before);
  put32(b.data() + kOffCountAfter, change.count_after);
  put32(b.data() + kOffRecno, change.recno);
  put32(b.data() + kOffFlags, (change.before.empty() ? 0 : kBeforeFollows) | (change.after.empty() ? 0 : kAfterFollows));
  b.append(change.before);
  b.append(change.after);
  char eight[8];
  for (const ntx::NtxFile* f : orders) {
    const std::string n = name_of(f->path());
    b.push_back(static_cast<char>(n.size()));
    b.append(n);
    put64(eight, f->file_id().first);
    b.append(eight, 8);
    put64(eight, f->file_id().second);
    b.append(eight, 8);
    put64(eight, f->change_end());
    b.append(eight, 8);
    b.append(f->change_header(), kChangeLogEnd);
  }
  uint32_t pages = 0;
  for (size_t i = 0; i < orders.size(); ++i) {
    const bool read = orders[i]->for_each_overwritten([&](uint32_t offset, const char* before) {
      b.push_back(static_cast<char>(i));
      char at[4];
      put32(at, offset);
      b.append(at, 4);
      b.append(before, kPageSize);
      ++pages;
    });
    if (!read)
      return Status::io_error(name_of(orders[i]->path()), CauseId::CannotReadPage, {{"offset", 0}});
  }
  if (fd_ < 0)
    if (Status st = open_beside(table); !st.ok()) return st;
  number = next_number();
  put32(b.data() + kOffNumber, number);
  put32(b.data() + kOffLength, static_cast<uint32_t>(b.size()));
  put32(b.data() + kOffPages, pages);
  put32(b.data() + kOffCheck, check_of(b));
  if (!write_at(fd_, b.data(), b.size(), kBlockAt)) {
    number = 0;
    return Status::io_error(name_of(journal_path(table.path())), CauseId::CannotKeepJournal, {{"cause", errno_text()}});
  }
  if (line_) word_at(line_, kOffUnfinished).store(number, std::memory_order_release);
  ntx::update_crash_point("journal kept");
  return Status();
}

bool UpdateJournal::unfinished() const {
  return line_ && word_at(line_, kOffUnfinished).load(std::memory_order_acquire) != 0;
}

void UpdateJournal::finished() {
  if (line_) word_at(line_, kOffUnfinished).store(0, std::memory_order_release);
}

namespace {

// One index of the block, as recovery finds it.
struct Found {
  const Block::Index* kept = nullptr;
  size_t index = 0;  // in the block
  int fd = -1;
  bool locked = false;
  bool put_back = false;  // the update changed it (or may have): its pages go back
  char header[kPageSize];
  uint64_t size = 0;
};

// How the index stands to the block: false when another program (or an
// update that kept no journal) changed it since. marked: it carries the
// block's mark.
bool index_as_left(const Block& b, Found& f, bool& marked) {
  const char* h = f.header;
  const char* r = f.kept->header.data();
  marked = false;
  // Its shape (key, page geometry, expression) never changes with an update.
  if (std::memcmp(h + ntx::format::kOffItemSize, r + ntx::format::kOffItemSize,
                  ntx::format::kOffChangeCountTag - ntx::format::kOffItemSize) != 0)
    return false;
  const uint16_t v = get16(h + ntx::format::kOffVersion), v0 = get16(r + ntx::format::kOffVersion);
  const uint64_t c = ntx::format::change_count(h), c0 = ntx::format::change_count(r);
  const bool tree_as_kept = std::memcmp(h + ntx::format::kOffRoot, r + ntx::format::kOffRoot, 8) == 0;
  // Its last write done; or put back before by a recovery that did not end.
  const bool done = (v == static_cast<uint16_t>(v0 + 1) && c == c0 + 1) ||
                    (v == static_cast<uint16_t>(v0 + 2) && c == c0 + 2);
  if (ntx::format::update_marked(h)) {
    marked = ntx::format::update_number(h) == b.number;
    f.put_back = marked;
    // As the update found it, or marked again by a recovery that did not end.
    return marked && ((v == v0 && c == c0 && tree_as_kept) || done) && f.size >= f.kept->size;
  }
  if (v == v0 && c == c0 && tree_as_kept) return true;  // not reached by the update
  f.put_back = true;
  return done;
}

// The table as the update left it: its file, generation and shape, its
// count before or after, the record's bytes before or after.
bool table_as_left(dbf::Table& table, const Block& b) {
  if (static_cast<uint64_t>(table.file_id().first) != b.device ||
      static_cast<uint64_t>(table.file_id().second) != b.inode || table.header_length() != b.header_length ||
      table.record_length() != b.record_length)
    return false;
  std::string first;
  if (!table.read_now(0, 32, first).ok() || first.size() < 32) return false;
  if (dbf::generation_of(first) != b.generation) return false;
  const uint32_t count = get32(first.data() + dbf::kCountOffset);
  if (count != b.count_before && count != b.count_after) return false;
  if (b.recno != 0 && !b.before.empty() && !b.after.empty() && b.recno <= std::min(b.count_before, b.count_after)) {
    std::string now;
    const uint64_t at = b.header_length + static_cast<uint64_t>(b.recno - 1) * b.record_length;
    if (!table.read_now(at, b.record_length, now).ok() || (now != b.before && now != b.after)) return false;
  }
  return true;
}

// The header an index gets back: as before the update, its version and
// change count two past it, its change log empty, its mark cleared.
void header_put_back(const Block::Index& kept, char* out) {
  std::memcpy(out, kept.header.data(), kChangeLogEnd);
  put16(out + ntx::format::kOffVersion, static_cast<uint16_t>(get16(out + ntx::format::kOffVersion) + 2));
  ntx::format::put_change_count(out, ntx::format::change_count(out) + 2);
  std::memset(out + ntx::format::kOffChangeLog, 0, kChangeLogEnd - ntx::format::kOffChangeLog);
  std::memset(out + ntx::format::kOffUpdateMark, 0, ntx::format::kUpdateMarkBytes);
}

// The number of the unfinished update the journal's first page names.
uint32_t unfinished_at(int fd) {
  char b[4];
  return read_at(fd, b, sizeof b, kOffUnfinished) ? get32(b) : 0;
}

// Every index to put back marked first (one the update finished carries no
// mark any more), then the table, then the indexes, each one's header
// (which clears its mark) last: a recovery that ends midway leaves the
// marks of what it did not put back, for the next one.
Status put_back(dbf::Table& table, const Block& b, std::vector<Found>& found) {
  for (Found& f : found) {
    if (!f.put_back || ntx::format::update_number(f.header) == b.number) continue;
    char mark[ntx::format::kUpdateMarkBytes];
    std::memcpy(mark, ntx::format::kUpdateMark, sizeof ntx::format::kUpdateMark);
    put32(mark + (ntx::format::kOffUpdateNumber - ntx::format::kOffUpdateMark), b.number);
    if (!write_at(f.fd, mark, sizeof mark, ntx::format::kOffUpdateMark))
      return Status::io_error(f.kept->name, CauseId::CannotWriteHeaderBecause, {{"cause", errno_text()}});
  }
  if (b.recno != 0 && !b.before.empty())
    if (Status st = table.put_back_record(b.recno, b.before); !st.ok()) return st;
  if (b.count_before != b.count_after)
    if (Status st = table.put_back_count(b.count_before); !st.ok()) return st;
  for (Found& f : found) {
    if (!f.put_back) continue;
    const std::string name = f.kept->name;
    for (const Block::Page& pg : b.page_images) {
      if (pg.index != f.index) continue;
      if (!write_at(f.fd, pg.bytes.data(), kPageSize, pg.offset))
        return Status::io_error(name, CauseId::CannotWritePage, {{"offset", pg.offset}, {"cause", errno_text()}});
    }
    if (f.size > f.kept->size && !cut_to(f.fd, f.kept->size))
      return Status::io_error(name, CauseId::CannotWriteIndex, {{"cause", errno_text()}});
    char header[kChangeLogEnd];
    header_put_back(*f.kept, header);
    if (!write_at(f.fd, header, kChangeLogEnd, 0))
      return Status::io_error(name, CauseId::CannotWriteHeaderBecause, {{"cause", errno_text()}});
  }
  return Status();
}

}  // namespace

Status recover_update(dbf::Table& table, uint32_t held_record, bool& recovered, UpdateJournal* line) {
  recovered = false;
  if (!table.is_open() || table.read_only()) return Status();
  const std::string path = journal_path(table.path());
  const int jfd = open_journal(path, false, 0);
  if (jfd < 0) return Status();
  auto jclose = std::unique_ptr<int, void (*)(int*)>(new int(jfd), [](int* fd) {
    ::close(*fd);
    delete fd;
  });
  // A look before the locks tells which record the update wrote: the lock
  // of a record that was there before it comes before the table's header
  // lock, as for every writer that changes a record. An appended one is
  // not locked: an appender takes its new record's lock after the header
  // lock, and nobody else changes a record the count may not hold.
  Block hint;
  const bool hinted = read_block(jfd, hint);
  const uint32_t recno = hinted ? hint.recno : 0;
  const bool lock_record = recno != 0 && recno != held_record && recno <= hint.count_before;
  if (lock_record)
    if (Status st = table.lock_record(recno); !st.ok()) return st;
  const bool own_header = !table.holds_header();
  Status st = line ? line->take_header(table, true) : table.lock_header();
  Block b;
  std::vector<Found> found;
  bool as_left = st.ok() && hinted && read_block(jfd, b) && b.number == hint.number && b.recno == recno;
  const std::string folder = rt::folder_of(table.path());
  for (size_t i = 0; as_left && i < b.indexes.size(); ++i) {
    Found& f = found.emplace_back();
    f.kept = &b.indexes[i];
    f.index = i;
    f.fd = ::open((folder + "/" + f.kept->name).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat of {};
    as_left = f.fd >= 0 && ::fstat(f.fd, &of) == 0 && S_ISREG(of.st_mode) &&
              static_cast<uint64_t>(of.st_dev) == f.kept->device && static_cast<uint64_t>(of.st_ino) == f.kept->inode;
  }
  // The indexes' locks in file order, as every writer takes them.
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    return std::pair(x.kept->device, x.kept->inode) < std::pair(y.kept->device, y.kept->inode);
  });
  bool any_marked = false;
  for (Found& f : found) {
    if (!as_left || !st.ok()) break;
    st = wait_lock(f.fd, ntx::format::kIndexLockOffset, 1, LockMode::Write, kIndexLockTimeoutMs, f.kept->name);
    f.locked = st.ok();
    struct stat of {};
    as_left = st.ok() && read_at(f.fd, f.header, kPageSize, 0) && ::fstat(f.fd, &of) == 0;
    f.size = static_cast<uint64_t>(of.st_size);
    bool marked = false;
    as_left = as_left && index_as_left(b, f, marked);
    any_marked = any_marked || marked;
  }
  as_left = as_left && st.ok() && any_marked && table_as_left(table, b);
  if (as_left) {
    st = put_back(table, b, found);
    if (st.ok()) {
      const char cleared[4] = {};
      (void)write_at(jfd, cleared, sizeof cleared, kBlockAt);  // done: no mark carries its number any more
      recovered = true;
    }
  }
  // The block is judged: put back, or never to be (its indexes keep their
  // marks and are built again). Writers of the table's other indexes need
  // not wait for it any more.
  if (st.ok() && unfinished_at(jfd) != 0) {
    const char none[4] = {};
    (void)write_at(jfd, none, sizeof none, kOffUnfinished);
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if (it->locked) unlock(it->fd, ntx::format::kIndexLockOffset, 1);
    if (it->fd >= 0) ::close(it->fd);
  }
  if (own_header) table.end_append();
  if (lock_record) table.unlock_record(recno);
  return st;
}

}  // namespace tables
