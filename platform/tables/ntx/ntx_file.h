// One open NTX index file: a B-tree of (key, record number) entries in
// 1024-byte pages, with a cursor over it.
//
// Order: keys compare as bytes; equal keys by record number; a descending
// index keeps the exact reverse of that order.
//
// Pages are read when first needed and kept in memory while the file is open;
// opening reads only the header. A walk over every entry of a read-only open
// (for_each_run()) reads them a block at a time instead and lets them go
// behind it; a look at every entry a page at a time (for_each_page()) reads
// the tree a level at a time in file order and keeps no page. Each insert or erase writes the pages it changed, then the
// header with the version counter raised by one, so another program sees
// every update as soon as it returns.
//
// Shared opens (the default) follow other programs' changes. Updates run
// under the write lock other xBase programs take on the index (a byte at
// 1,000,000,000, per open file description); pages are read from disk only
// under a read lock on it. Either lock is waited for up to five seconds; then
// the update fails with Locked, a cursor move ends as eof with Locked. The
// header page is mapped, so each cursor move sees the version counter and
// this engine's count of updates (ntx_page.h) without a system call: while
// both are unchanged the move runs on cached pages; when either moved, the
// cached pages are marked as read before the change, each is read again
// when a walk next passes it, and the cursor finds its entry again (or the
// one after it, when another program removed it). An exclusive open (the
// table is open exclusively) takes no index locks and reads no header again.
//
// Cursor: positioned on an entry, or eof (past the last entry: key() empty,
// recno() 0). bof() says the last prev() found no entry before the current
// one; the cursor then stays on the first entry. prev() from eof goes to the
// last entry; next() at eof stays there. An insert or erase keeps the cursor
// on its entry (or the next one when that entry was erased).
//
// A page that cannot be read or makes no sense ends a cursor move as eof and
// an update with Corruption or IOError; last_error() tells which. Once this
// open has found damage (a Corruption), every later update and hold() of it
// is refused with Corruption, so that a broken tree is never built on. A walk
// in one direction (next() or prev() again and again, with no seek, first(),
// last() or update of this open in between) that meets more entries than the
// file's pages can hold now is going round a page it reached before from
// another place: it ends as eof with Corruption. Another program's changes
// do not start it again (the pages read again after them are no loop), so
// the bound holds on a shared open as on an exclusive one. A descent that
// reaches a page already on its own path ends the same way. An update
// writes the pages it adds at the file's end before the pages that point to
// them, so a write that fails (a full disk) leaves the file as it was.
//
// Interrupted updates. Before the first page of an update is written the
// header is marked "update in progress" (ntx_page.h); the header written
// after the last page clears it. A shared open does both under the write
// lock, and an update inside a held change (hold() .. release()) changes
// its pages in memory only: release() writes them, the pages it adds at
// the file's end first, then the header once, clearing the mark; an
// exclusive open marks the file at its first update and clears the mark at
// flush() and close(), holding the write lock from the mark on. A
// mark found by an open that could take the lock was left by a program that
// died midway (or by a write that failed after the file began to change):
// the index is not used until the update is put back from its journal
// (update_journal.h; options.recover, take_over_recovered()) or the index is
// built again. open() fails with Corruption (an exclusive writable open
// given rebuild_from builds the index again instead), and a shared open that
// finds the mark later fails every move and update with Corruption.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/tables/files/status.h"
#include "platform/tables/ntx/key_expr.h"
#include "platform/tables/ntx/ntx_build.h"
#include "platform/tables/ntx/ntx_page.h"

namespace tables::ntx {

// For tests and benchmarks: how many index pages the shared opens of this
// process have read from their files (each one's cache holds what it read,
// so past the first reads these are pages another open changed; a page a
// walk read ahead in a block counts when the walk takes it).
uint64_t shared_pages_read();
// For tests and benchmarks: how many pages the opens of this process (shared
// or exclusive) have read from index files, each page of a block a walk
// read ahead counted as it was read, whether the walk took it or not.
uint64_t index_pages_read();

struct NtxOpenOptions {
  bool exclusive = false;  // the table is open exclusively: no locks, no re-reads
  bool read_only = false;  // insert/erase fail; also used when the file is read-only
  // The table's generation (see dbf::Table::generation); 0: unknown.
  // create() writes it into the header; open() refuses an index written for
  // another generation: the table was rewritten (PACK, ZAP, creation) and the
  // index was not built again after it, so its record numbers are the old
  // ones. A copy of the folder keeps both, and the index serves the copy.
  // An index that records a generation is refused by a table without one
  // too: such a table was saved whole by another program.
  uint64_t table_generation = 0;
  // For an exclusive writable open: the entries of the table for a key
  // expression, to build an index whose update was interrupted again.
  std::function<Status(const KeyExpr&, std::vector<std::pair<std::string, uint32_t>>&)> rebuild_from = nullptr;
  // With rebuild_from: an index not built for table_generation (one from
  // before the open took rows past the count into the table, which it
  // lacks) is built again from its header's definition instead of refused.
  bool rebuild_unless_current = false;
  // For an index whose update was interrupted (not one marked as not
  // fitting): asked to put the update back first, before the open refuses
  // the index or builds it again; the open then tries once more (another
  // process may have put it back meanwhile). True when it put it back.
  std::function<bool()> recover = nullptr;
};

// How the index at path stands to the table whose generation is
// table_generation (0: the table has none).
enum class IndexFit {
  Fits,         // it can serve the table (or its header cannot be read:
                // opening it will say what is wrong)
  Missing,      // no such file
  Unreadable,   // the file cannot be opened
  Interrupted,  // an update of it was interrupted: its mark, no writer at work
  Misfit,       // marked as not fitting its table (mark_misfit())
  Rewritten,    // built for another generation of the table: the table was
                // rewritten since (PACK, ZAP, a copy of another table), or
                // saved whole by a program that keeps no generation
};
IndexFit ntx_fit(const std::string& path, uint64_t table_generation);

// How the index at path is keyed, as its header defines it, the key
// expression compiled against fields: what a build of it again needs.
struct IndexDefinition {
  KeyExpr expr;
  bool descending = false;
  bool unique = false;
};
Status index_definition(const std::string& path, const std::vector<KeyField>& fields, IndexDefinition& out);
// Whether the index at path can serve the table: ntx_fit() gives Fits.
bool ntx_belongs_to(const std::string& path, uint64_t table_generation);

// Whether a status tells of an update of an index that was interrupted
// (its mark, no writer at work), not of one marked as not fitting.
inline bool tells_interrupted_update(const Status& s) {
  return s.said() && s.said()->id == CauseId::UpdateInterrupted;
}

// Test seam: called with "marked" (the update mark written, no page yet) and
// "between pages" (an update of several pages, a page split, half written),
// and by the work area with
// "record written" (a record's new bytes on disk, its keys not yet) and
// "keys added" (a record's new keys in, its old ones not yet out). A test
// installs a hook that kills its own process there.
void set_update_crash_hook(std::function<void(std::string_view stage)> hook);
void update_crash_point(std::string_view stage);

// Entries that stand side by side on one page of an open index, in index
// order: entry i's record number and key. Valid while the page is, which
// for_each_run() says.
struct EntryRun {
  const char* first = nullptr;  // the first entry's item (ntx_page.h)
  int count = 0;
  int item_size = 0;  // from one item to the next
  int key_length = 0;
  // Each entry was found after the one before it in the index's order
  // (false: one was not, or the open did not look).
  bool ordered = false;
  uint32_t recno(int i) const { return ntx::format::get32(first + i * item_size + 4); }
  std::string_view key(int i) const { return {first + i * item_size + 8, static_cast<size_t>(key_length)}; }
};

class NtxFile {
 public:
  NtxFile() = default;
  ~NtxFile();
  NtxFile(const NtxFile&) = delete;
  NtxFile& operator=(const NtxFile&) = delete;

  // Writes a new index of expr over entries (key, record number), replacing
  // any file at path: built in memory, written to a temporary file in the same
  // folder and renamed into place, so a crash leaves the old file or the new
  // one, never a mixture. Then opens it. Keys of another length than
  // expr.length() are padded with blanks or cut. A unique index keeps, of
  // equal keys, the entry with the lowest record number.
  // An index file at path that another open of this engine holds (in this
  // process or another) is not replaced: Locked, nothing written. Its
  // opens would go on changing the file the new one replaces, and their
  // keys would be lost. replacing, when open on that file, is the caller's
  // own open of it, which the new index takes the place of: no other open.
  Status create(const std::string& path, const KeyExpr& expr, bool descending, bool unique,
                std::vector<std::pair<std::string, uint32_t>> entries, NtxOpenOptions options = {},
                const NtxFile* replacing = nullptr);
  // The same, for `count` entries that `source` hands to the writer it is
  // given, already in the index's order (of a unique index's equal keys
  // only the one it keeps): the file is written as the entries come,
  // never held in memory whole. A source that fails (its status), or hands
  // another number of entries, leaves the old file in place.
  using EntrySource = std::function<Status(NtxPageWriter& writer)>;
  Status create_from(const std::string& path, const KeyExpr& expr, bool descending, bool unique, uint64_t count,
                     const EntrySource& source, NtxOpenOptions options = {}, const NtxFile* replacing = nullptr);

  // Opens an existing index and compiles the key expression of its header
  // against fields. Fails with Corruption for a file that is not an NTX index,
  // whose header makes no sense or whose last update was interrupted,
  // InvalidArgument when the expression names a missing field or cannot be
  // read, NotFound/IOError when it cannot be opened. A writable open (not
  // options.read_only) fails with IOError for a file it may not write (no
  // write permission, for root too, or a read-only file system): it could
  // not keep the index current.
  // Every open holds the file's share lock for reading (files/file_lock.h)
  // while it is open, so that create() sees it held. An open that gets the
  // file just as create() replaces it waits for the new one (up to the
  // lock limit: Locked) and opens that.
  Status open(const std::string& path, const std::vector<KeyField>& fields, NtxOpenOptions options = {});
  void close();
  bool is_open() const { return fd_ >= 0; }
  // Whether open() built the index again (its update had been interrupted).
  bool rebuilt() const { return rebuilt_; }

  // Adds an entry (key padded or cut to the key length). Adding an entry that
  // is there already changes nothing; so does adding a key that a unique index
  // holds already.
  Status insert(std::string_view key, uint32_t recno);
  // Removes an entry. NotFound when the index has no such entry (for a unique
  // index that is not an error, as it keeps one entry per key).
  Status erase(std::string_view key, uint32_t recno);
  // Makes the written pages durable (fsync; not below the scratch folder:
  // runtime/folders.h); an exclusive open clears its update mark first.
  Status flush();

  // A change made of several updates that go in together (a record's keys
  // moving to new entries, or put back after a failure): hold() takes the
  // write lock of a shared open, waited for as an update waits (then
  // Locked), and Corruption when another program's update was interrupted;
  // insert() and erase() then run under it until release(). The update mark
  // stays set from the first page written until release(); release(false)
  // leaves it set for good: the caller could not finish or undo the change,
  // so the index must be built again. Cursor moves while holding use no
  // locks. REQUIRES for hold(): open for writing, not holding.
  Status hold();
  Status release(bool sound = true);
  bool holding() const { return holding_; }

  // A held change in steps, for a writer that keeps an update journal
  // (update_journal.h; shared opens): lock_change() takes the write lock
  // as hold() does but writes nothing; insert() and erase() then change the
  // pages in memory only; the journal keeps change_header(), change_end()
  // and the pages the change will write over (for_each_overwritten());
  // mark_change() writes the mark with the journal's number;
  // write_added_pages() writes the pages added at the file's end (when the
  // disk is full nothing of the file is changed: it is cut back, Status
  // says why); release() writes the pages written over and the header. Up
  // to release(), abandon() puts the file back as it was (the added pages
  // cut, the mark cleared unless keep_mark) and lets go of the lock; the
  // open forgets the change. It tells whether no mark of the change stands.
  // REQUIRES for lock_change(): a shared open for writing, not holding.
  Status lock_change();
  Status mark_change(uint32_t number);
  Status write_added_pages();
  bool abandon(bool keep_mark = false);
  // The header as the change found it (kChangeLogEnd bytes: version, root,
  // first free page, change count and log) and the file's size then.
  const char* change_header() const { return change_header_; }
  uint64_t change_end() const { return change_end_; }
  // Each page of the file the held change will write over, with its bytes
  // before the change, in file order; false when one cannot be had.
  bool for_each_overwritten(const std::function<void(uint32_t offset, const char* before)>& each);
  // After an interrupted update of the file was put back from its journal
  // (by this process or another): the open forgets the interruption (not a
  // misfit mark) and the pages it holds, and reads the header again.
  Status take_over_recovered();
  // Whether the index carries the mark of an update whose writer is gone
  // (the mark is there and the index lock is free), as seen now; a shared
  // open looks at its mapped header, costing a lock request only when a
  // mark is there. Never for an exclusive open or a misfit mark.
  bool interrupted_now();
  // Marks the index as one that does not fit its table (ntx_page.h): a
  // record reached through an entry does not hold the entry's key, so the
  // table was changed without this index. The mark is written under the
  // index write lock (waited for as an update waits), through an open of the
  // file of its own when this one may not write; from then on every open
  // refuses the index, as one whose update was interrupted, until it is
  // built again (the register's start, or an exclusive writable open that
  // may build it). This open's moves and updates fail from now on, whether
  // or not the mark could be written (the status says why not).
  Status mark_misfit();
  // One index of a group to mark as not fitting its table: an open of this
  // engine, or a file no open here holds.
  struct MarkTarget {
    NtxFile* open = nullptr;  // when set, path is its file
    std::string path;
  };
  // Marks each index of targets as mark_misfit() marks one: the write locks
  // are all taken first, in file order (device, inode, as every writer takes
  // them), waited for as an update waits; then each mark is written, and the
  // locks let go in the opposite order. An index that carries the mark of
  // an interrupted update (a writer that died midway, or could not finish)
  // keeps it: that is the truer cause, and the next build says so.
  // interrupted gets, for each target, whether it kept such a mark. Every
  // open among targets fails its moves and updates from now on. An index
  // that cannot be locked or written is left as it is; the status says why
  // (the first such failure).
  static Status mark_group_misfit(const std::vector<MarkTarget>& targets, std::vector<bool>& interrupted);
  // Whether this open has found the index unusable: the mark of an
  // interrupted update, or of an index that does not fit its table (its
  // own, or one another open wrote).
  bool found_unusable() const { return interrupted_; }
  // Identifies the file (device and inode), so that programs holding several
  // indexes take their locks in one order.
  std::pair<uint64_t, uint64_t> file_id() const { return file_id_; }

  // Walks every entry from the first, in index order, as first() and then
  // next() again and again would, handing them to each in runs until it
  // returns false; the cursor then stands on the run's last entry, else the
  // walk ends at eof with last_error() saying why. A run is the entry a
  // move reached and, when nobody changed the file since its page was read,
  // the entries after it on its leaf, taken from the page without a move
  // each: the walk's bound and order checks count them as next() would, so
  // a damaged tree ends the walk where the moves would end it (the run then
  // holds the entries met before). Another program's change is crossed by
  // the next move, which finds the walk's place again as next() does.
  //
  // A read-only open reads the pages for the walk in blocks of up to 64
  // pages, under the read lock its move holds anyway, and lets a page go
  // once the walk has left it: it holds at most 256 pages read ahead and
  // the pages of its path, whatever the size of the index. A move reads at
  // most four blocks (the pages past them one by one), so that another
  // program's update never waits behind the walk for more than that. The
  // walk reads a whole block of 64 pages where the leaves it goes to next
  // follow one another there in key order (a freshly built index); where
  // they lie scattered (an index that has lived: pages split off at the
  // file's end, freed pages taken again) it reads only those of them that
  // lie close together. From an index nobody changes meanwhile it reads at
  // most twice the file's pages, and 256 more.
  //
  // A run is valid during the call. REQUIRES: each neither moves nor
  // changes this open (it may take the read lock through under_read_lock()).
  void for_each_run(const std::function<bool(const EntryRun& run)>& each);

  // Hands every entry to each, a page's entries at a time, for a look at
  // the whole index (the register's start checks every index so): the
  // tree is read a level at a time from the root down, each level's pages
  // in file order, whatever the order of their keys, so that an index that
  // has lived (its pages split off at the file's end, freed pages taken
  // again) is read as cheaply as a fresh one. A read takes up to 64 pages
  // that follow one another in the file, wanted ones with at most as many
  // others among them, so the file's pages are read once, and at most
  // twice over; a read lock of a shared open covers at most four reads (256
  // pages), the pages it read are handed out once it is let go, and no page
  // is kept. The runs come in no order of keys; the order is checked here:
  // each page's entries against one another and against the entries of the
  // page above that bound its place (the entries of each level are kept,
  // with the pages of the level below, until that level is read). A page
  // reached from two places, or below the root with no entries, is damage.
  // Another program's change between two locks starts the read again from
  // the root (so entries may be handed again); after a few such starts the
  // walk goes in key order instead (for_each_run(), with the same checks of
  // order). Damage ends the walk as for_each_run() ends (last_error()); each
  // returning false stops it. The cursor is at eof afterwards.
  void for_each_page(const std::function<bool(const EntryRun& run)>& each);

  // For tests: the pages this open holds in memory (cached, or read ahead
  // for a walk).
  size_t pages_held() const;

  // Runs look under the index read lock of a shared open (the lock an
  // update holds while it changes the index), so that look sees nothing of
  // another program's update half done; with no lock needed (exclusive, or
  // holding), it just runs. Locked when the lock was not had in time.
  Status under_read_lock(const std::function<void()>& look);

  // Cursor. first/last/next/prev return whether the cursor is on an entry.
  bool first();
  bool last();
  bool next();
  bool prev();
  // Positions at the first entry, in index order, whose key compared on its
  // first key.size() bytes is not before key (a key shorter than the key length
  // is a partial key). Returns whether that entry's first key.size() bytes equal
  // key. eof when no entry qualifies.
  bool seek(std::string_view key);
  // Positions at the entry (key, recno), or the first one after it in index
  // order; returns whether it is there. key is padded or cut to the key length.
  bool seek_entry(std::string_view key, uint32_t recno);

  std::string_view key() const;
  uint32_t recno() const;
  bool eof() const { return path_.empty(); }
  bool bof() const { return bof_; }

  const KeyExpr& expr() const { return expr_; }
  bool descending() const { return descending_; }
  bool unique() const { return unique_; }
  const std::string& path() const { return file_path_; }
  const Status& last_error() const { return error_; }
  // Whether another program changed the index since this open last looked
  // (shared opens; an exclusive open is the only one).
  bool changed_elsewhere() const;

 private:
  struct Page {
    char bytes[ntx::format::kPageSize];
    uint32_t generation;  // generation_ when read: current while equal
  };
  struct Step {
    uint32_t page;
    int index;  // the entry here, or the child descended into on an upper level
  };

  // A stretch of pages read for a walk (for_each_run()) straight into page
  // objects, as it stood under the header taken last: dropped when another
  // program's change is taken over. A page taken from it to be used leaves
  // a null behind.
  struct Block {
    uint64_t start = 0;
    size_t pages = 0;   // pages read; 0: none
    size_t left = 0;    // ... not taken yet
    uint64_t used = 0;  // when a page was last taken from it
    std::vector<std::unique_ptr<Page>> page;
  };

  class ReadScope;
  class ReplaceGuard;

  Status open_file(const std::string& path, NtxOpenOptions options, bool& interrupted);
  Status open_once(const std::string& path, const NtxOpenOptions& options, bool& interrupted, bool& replaced);
  Status read_header(bool& interrupted);
  Status rebuild(const std::string& path, const std::vector<KeyField>& fields, const NtxOpenOptions& options);
  Status interrupted_status() const;
  bool looks_free(uint32_t offset);
  Status loop_at(uint32_t offset) const;
  Page* page(uint32_t offset);
  // Checks the shape of the page read at offset (its count, its slots, its
  // children) and gives it in canonical form: bytes when they are in it
  // already, else the page put into that form in room (which may be
  // bytes). Null, with the damage failed, when the bytes make no page.
  const char* take_in_page(uint32_t offset, const char* bytes, char* room);
  void begin_scan();
  void end_scan();
  std::unique_ptr<Page> scanned_page(uint32_t offset);
  bool block_to_read(uint32_t offset, uint64_t& start, size_t& pages);
  Block& room_for(size_t pages);
  std::unique_ptr<Page> spare_page();
  void let_go_of(Block& b);
  void drop_blocks();
  void let_go_of_left_pages();
  ntx::format::PageView view(Page* p) { return ntx::format::PageView(p->bytes, geometry_); }
  int compare(const char* a, uint32_t ra, const char* b, uint32_t rb) const;
  int compare_prefix(const char* entry, std::string_view key) const;

  // Locking and following other programs (shared opens only).
  Status lock(bool write);
  void unlock();
  bool refresh();
  void take_header(const char* h);
  bool mapped_unchanged() const;
  void trim_cache();

  // Tree walks.
  enum class Move { First, Last, Next, Prev, Seek, SeekEntry };
  bool move(Move m, std::string_view key, uint32_t recno);
  bool move_to(Move m, std::string_view key, uint32_t recno);
  bool do_move(Move m, std::string_view key, uint32_t recno, bool relocated, bool crossed_change);
  void set_current();
  Page* descend_to(uint32_t page, bool leftmost);
  bool locate(std::string_view key, uint32_t recno, bool prefix_only, bool& exact);
  Page* step_next();
  Page* step_prev();
  void begin_walk(bool forward);
  bool walk_bounded(bool forward, bool crossed_change, Page* at, const char* from_key, uint32_t from_recno);
  uint64_t walk_most() const;
  bool walk_past_bound();
  bool walk_ends(Status met);
  EntryRun run_from_here();

  // The walk of for_each_page() (ntx_level_walk.cpp): a read of every page
  // level by level, Changed when another program changed the file between
  // two of its locks; and the walk in key order it falls back on.
  enum class LevelWalk { Done, Changed };
  struct Wanted;
  struct LevelBounds;
  LevelWalk walk_levels(const std::function<bool(const EntryRun& run)>& each);
  bool walk_page(const Wanted& w, const char* bytes, const LevelBounds& bounds, std::vector<Wanted>& next,
                 LevelBounds& next_bounds, const std::function<bool(const EntryRun& run)>& each);
  void walk_in_key_order(const std::function<bool(const EntryRun& run)>& each);
  Status damaged_status() const;

  // Updates.
  Status update(bool is_insert, std::string_view key, uint32_t recno);
  Status insert_entry(const std::string& key, uint32_t recno);
  Status insert_up(std::vector<Step>& path, std::string key, uint32_t recno, uint32_t right);
  Status erase_entry(const std::string& key, uint32_t recno);
  bool descend_path(std::vector<Step>& path, uint32_t offset);
  Status rebalance(std::vector<Step>& path);
  uint32_t allocate_page();
  void free_page(uint32_t offset);
  void mark(uint32_t offset) { dirty_.push_back(offset); }
  Status write_back(uint64_t old_end, bool last);
  Status write_held_pages();
  void new_version(const std::vector<uint32_t>& pages);
  Status write_header(bool clear_mark);
  Status write_mark(bool on, uint32_t number = 0);
  void remember_before(uint32_t offset, const char* bytes);
  void forget_change();
  void clear_held();
  void fail(Status s);

  std::string file_path_;
  int fd_ = -1;
  NtxOpenOptions options_;
  char header_[ntx::format::kPageSize] = {};
  ntx::format::Geometry geometry_;
  std::string canonical_slots_;  // the slot offsets of a page in canonical form
  KeyExpr expr_;
  bool descending_ = false;
  bool unique_ = false;
  int half_ = 0;
  uint16_t version_ = 0;
  uint64_t change_count_ = 0;  // this engine's updates (ntx_page.h): with version_, what the open has seen
  uint32_t root_ = 0;
  uint32_t free_ = 0;
  uint64_t file_end_ = 0;
  std::pair<uint64_t, uint64_t> file_id_;

  bool holding_ = false;      // a change is held (hold() .. release())
  bool session_lock_ = false;  // exclusive: the write lock, taken at the first change
  bool marked_ = false;        // the update mark is on disk, set by this open
  bool torn_ = false;          // a write failed after the file began to change
  bool header_due_ = false;    // pages of the held change written, the header not yet
  bool interrupted_ = false;   // another program's interrupted update was found
  bool misfit_ = false;        // ... or rather the mark of an index that does not fit
  bool rebuilt_ = false;       // open() built the index again
  Status damage_;              // the first damage this open found: no more updates
  uint64_t walk_steps_ = 0;    // entries met by next() or prev() since the walk began
  bool walk_forward_ = true;   // ... going this way
  bool walk_went_back_ = false;  // ... and met an entry out of order on the way

  const unsigned char* map_ = nullptr;  // the header page, mapped: its version
  std::unordered_map<uint32_t, std::unique_ptr<Page>> cache_;
  uint32_t generation_ = 0;   // raised when another program changed the file
  bool cached_only_ = false;  // a move that may not read from disk
  bool missed_ = false;       // ... and needed to
  std::vector<uint32_t> dirty_;
  // A walk of for_each_run() on a read-only open: the blocks it holds, the
  // pages it let go of (to be filled again rather than made anew), and the
  // blocks read by the move under way.
  bool scanning_ = false;
  std::vector<Block> blocks_;
  uint64_t block_uses_ = 0;
  uint64_t scan_read_ = 0;   // pages the walk read in blocks
  uint64_t scan_taken_ = 0;  // ... and took from them
  std::vector<uint32_t> next_pages_;  // the pages a walk goes to next from a page above
  std::vector<std::unique_ptr<Page>> spare_pages_;
  int blocks_this_move_ = 0;
  // A held change of a shared open: the pages it changed that were there
  // before it and those it added at the file's end, all written by
  // release() (the added ones first, or by write_added_pages()); the
  // header and file size it began with; the pages' bytes before it, as they
  // were first met (offsets and 1024 bytes each).
  std::vector<uint32_t> held_pages_;
  std::vector<uint32_t> held_changes_;
  bool added_written_ = false;
  char change_header_[ntx::format::kPageSize] = {};
  uint64_t change_end_ = 0;
  std::vector<uint32_t> before_offsets_;
  std::string before_bytes_;
  std::vector<Step> path_;  // root to the current entry; empty = eof
  std::string cur_key_;     // the current entry, kept apart from the pages
  std::string run_item_;    // ... as an item, for a run of it alone
  // A move on cached pages alone keeps the cursor here, to go back to when
  // it needs a page from disk (members, so that a move allocates nothing).
  std::vector<Step> saved_path_;
  std::string saved_key_;
  uint32_t cur_recno_ = 0;
  bool bof_ = false;
  Status error_;
};

}  // namespace tables::ntx
