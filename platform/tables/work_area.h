// A work area: one open table with its list of NTX orders, a position and the
// current record's buffer.
//
// Position. The area is on record recno() (1..reccount) with its bytes in the
// buffer, or at the phantom record past the end: recno() = reccount + 1,
// eof() true, every field blank. bof() is true after a step back found no
// record before the current one (the area then stays on it), and together
// with eof() when there is no visible record at all. Movement follows the
// controlling order (natural order when there is none) and, when SET DELETED
// is on, passes over deleted records; GOTO goes to exactly the record asked.
//
// Writes. A field write changes the buffer only; the buffer goes to the file
// (and every open order is brought up to date: old key out, new key in) when
// the area moves, commits, closes or runs a table operation. An APPEND BLANK
// of an exclusive open waits in the buffer the same way. A shared open
// appends the blank record at once, with its keys, so its number is its own
// and every reader finds it in every order (under the blank record's keys
// until it is written); it holds the record's lock until the record is
// written, which is then a change like any other (when that write fails,
// the blank record is taken back with its keys). In a shared open the first
// change of a record takes the record's lock and reads the record again, so
// the change applies to what is on disk and the keys taken out of the orders
// are the ones in them; the lock goes when the record is written.
//
// A record and its keys go in together. From the record's write to its last
// key every order whose key changes is held (write-locked, marked as being
// updated). In a shared open the keys move in memory first (new ones in,
// old ones out); then the table's update journal keeps what the write will
// change (update_journal.h), the orders are marked with its number, the
// record is written, then each order's pages (those it adds first), then
// their headers, which clear the marks. When a key cannot go in (a full
// disk, an index locked too long) the orders forget their change and a
// changed record gets its old bytes back, or an append is taken back
// (dbf::Table::withdraw_append), before the orders are let go; the write
// fails with the reason. An order whose change could not be finished or
// undone keeps its mark; an exclusive open's is built again before it is
// used, a shared open's is put back from the journal.
//
// A writer that died inside an update (or could not undo one) leaves its
// marks. The next open of this process that meets one in an order (opening
// it, moving through it, changing a record of the table) while the table is
// open for writing puts the update back from the journal, under the locks
// the writer held, and goes on; where the journal cannot serve (another
// program changed the files since, or none was kept) or the open is
// read-only, the order is refused as before and built again.
//
// The locks of a shared append, in the order every writer takes them (the
// package's other programs too): one section, nothing written before its
// last lock is held.
//   1. the table's header lock (dbf::Table::begin_append), waited for; the
//      count is read, the new record's number n = count + 1;
//   2. the lock of record n (nobody else can hold it: n is not counted yet);
//   3. each order's index lock, in file order (device, inode), waited for
//      while the header lock is held; the record's keys go in, in memory;
//   4. the journal's block, then each order's "update in progress" mark;
//   5. record n, then the count; then the pages each order adds;
//   6. each order let go in the opposite order (its pages written over, its
//      header written, the mark cleared, the lock released); then the
//      header lock; record n's lock stays until the record is written.
// The record's first write is the append's second section, taken the same
// way: the header lock (waited for with record n's lock held, which nobody
// else asks for), then the orders' locks, the record and its keys, the
// orders and the header lock let go. A change of another record's keys
// takes the same locks after the record's own. So every writer of a table
// queues at its header lock, the orders' locks are free when it gets
// there, and one journal serves the table.
// A writer never waits for the table's header lock while it holds an index
// lock (a failure in step 5 takes the record back under the header lock it
// still holds). A program killed from step 4 on leaves a mark that no live
// writer holds, and the journal to put it back. A mark is only ever written
// and cleared under its index lock, which a reader takes to read, so a
// reader never meets a live writer's mark.
//
// Orders. Order 1..n are the opened NTX files in the order they were added;
// order 0 is the natural order. Every open order is kept current by every
// write, including orders that do not control the movement.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/table.h"
#include "platform/tables/files/status.h"
#include "platform/tables/ntx/key_expr.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/update_journal.h"
#include "runtime/value.h"

namespace tables {

// A FOR condition, evaluated with the area on the record to test (and the
// area selected, so that field reads of the current area see that record).
using Condition = std::function<bool()>;

// For tests and benchmarks: how many locked sections the shared writes of
// this process have passed (a record with its keys, under the locks).
uint64_t shared_write_sections();

// SET DELETED: when on (the default), records marked deleted are passed
// over by every move (GO TOP, GO BOTTOM, SKIP), SEEK, LOCATE and the commands
// built on them (COPY TO, APPEND FROM's source, TOTAL, DELETE FOR): the
// package's programs delete by marking and pack later. INDEX ON, RECCOUNT,
// GOTO n, PACK and the take-in of rows past the count see every record. One
// setting for the whole process.
void set_deleted(bool on);
bool deleted_hidden();

// SET DELETED OFF for a scope, for a step that must see the records marked
// deleted too; the setting before it comes back when the scope ends.
class SeeDeleted {
 public:
  SeeDeleted() : was_(deleted_hidden()) { set_deleted(false); }
  ~SeeDeleted() { set_deleted(was_); }
  SeeDeleted(const SeeDeleted&) = delete;
  SeeDeleted& operator=(const SeeDeleted&) = delete;

 private:
  bool was_;
};

// How an index file stands to its table.
enum class IndexState {
  Fits,             // it can serve the table
  Missing,          // no such index file
  Unreadable,       // the index file cannot be opened
  Interrupted,      // an update of it was interrupted
  Rewritten,        // the table was rewritten since it was built (PACK, ZAP,
                    // or saved whole by another program)
  TableUnreadable,  // the table's header cannot be read
  OtherKey,         // built on another key than the one asked for (another
                    // index of the table copied in its place)
  Incomplete,       // fewer entries than the table has records (another
                    // program appended rows without it)
  Misfit,           // a record found through it did not hold its key (the
                    // table was changed without it), and it was marked so
};

// How an index file stands to its table, from what the index file tells
// (ntx::ntx_fit()).
IndexState state_of(ntx::IndexFit fit);

// One index of a table as a build makes it.
struct IndexDef {
  std::string file;  // the index file (a full path for WorkArea, a name for work_areas.h)
  std::string key;   // the key expression, stored as written
  bool descending = false;
  bool unique = false;
};

// An index that an open builds again (its update was interrupted, and this
// open has the table to itself) is told to the listener twice: before it is
// built (done false) and after (done true, ok: whether it was). The table
// engine shows nothing itself; whoever installs a listener says it. One
// listener for the whole process; an empty one hears nothing.
struct IndexRebuild {
  std::string index;  // the index file's path
  std::string table;  // the table file's path
  IndexState why = IndexState::Interrupted;
  bool done = false;
  bool ok = false;
};
using IndexRebuildListener = std::function<void(const IndexRebuild&)>;
// Installs listener and returns the one it replaces.
IndexRebuildListener set_index_rebuild_listener(IndexRebuildListener listener);
void tell_index_rebuild(const IndexRebuild& rebuild);

// Rows an open found past its table's count and took into the table (see
// dbf::Table::open): records a writer wrote and a crash kept from being
// counted, or a count lowered elsewhere. They are counted from then on, and
// the table's generation is new, so every index built before no longer
// fits: an exclusive writable open builds the indexes it opens again, the
// register's start the others. Told once the open is made, to one listener
// for the whole process (whoever installs it says it; the table engine shows
// nothing), and kept until taken.
// Bytes past the records that were no records of the table (another
// program's text or rows) are cut after a copy of the whole file is kept;
// that is told the same way, with the copy, whether or not rows were taken in.
struct RowsTakenIn {
  std::string table;  // the table file's path
  uint32_t rows = 0;
  uint32_t first = 0;  // the number of the first record taken in
  std::string copy;    // the copy of the whole file kept before the cut; empty: none
};
using RowsTakenInListener = std::function<void(const RowsTakenIn&)>;
// Installs listener and returns the one it replaces.
RowsTakenInListener set_rows_taken_in_listener(RowsTakenInListener listener);
void tell_rows_taken_in(const RowsTakenIn& taken);
// The take-ins told since the last call, oldest first; the list is emptied.
std::vector<RowsTakenIn> take_rows_taken_in();

// Test seam: the memory a build of indexes (WorkArea::index_on_all) sorts
// its keys in; 0, the default, is the build's own bound. A small one makes
// a small table sort in runs kept on disk, as a large table does.
void set_index_build_memory(size_t bytes);

class WorkArea {
 public:
  WorkArea() = default;
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Opens the table at path (resolved already) under alias and goes to the
  // first record. REQUIRES: !used().
  Status open(const std::string& path, const std::string& alias, dbf::OpenMode mode);
  // Writes what is pending and closes the table and its orders. The status
  // says whether the pending write succeeded; the area is empty either way.
  Status close();
  bool used() const { return table_.is_open(); }
  const std::string& alias() const { return alias_; }
  dbf::Table& table() { return table_; }

  // Fields, numbered from 0 here.
  const std::vector<dbf::Field>& fields() const { return table_.fields(); }
  int field_index(std::string_view name) const { return table_.field_index(name); }
  // The value of field index of the current record; NIL for a bad index. A
  // number field that holds no number (asterisks, field.h) has no value to
  // give: the read raises a run-time error naming the table, the record and
  // the field, so that no price or amount is taken for 0.
  rt::Value get(int index) const;
  // The bytes of field index of the current record, as get() gives them for
  // a field read as text (C and the types the engine does not read); empty
  // for a bad index and for N, F, D and L fields.
  std::string_view text_bytes(int index) const;
  // Whether field index of the current record has a value to give: a
  // corruption naming the table, the record and the field when it is a
  // number field that holds no number (a read that may not fail asks first).
  Status value_held(int index) const;
  // The same of a number field exactly as its bytes write it ("  28.79" is
  // 28.79, never the double nearest it); 0 for a bad index or a field of
  // another type. Asterisks are refused as get() refuses them.
  rt::Exact get_exact(int index) const;
  Status put(int index, const rt::Value& v);
  // An exact number into an N field, rounded to its decimals on its exact
  // value and written digit for digit, however many.
  Status put(int index, const rt::Exact& v);
  // Replaces the whole current record, deletion flag included.
  // REQUIRES: rec is record_length bytes.
  Status put_record(std::string_view rec);
  std::string_view record() const { return buffer_; }

  // Position.
  uint32_t recno() const { return recno_; }
  uint32_t reccount();
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool deleted() const { return !eof_ && !buffer_.empty() && buffer_[0] == '*'; }

  Status go_to(uint32_t recno);
  Status go_top();
  Status go_bottom();
  Status skip(long n);
  // SEEK in the controlling order: exact (a shorter text is a partial key);
  // soft stays on the next greater key instead of going to the end.
  Status seek(const rt::Value& key, bool soft);
  // LOCATE FOR from the top in the current order; CONTINUE from the next
  // record with the same condition.
  Status locate(const Condition& cond);
  Status continue_locate();

  // Records. ZAP and PACK need an exclusive open and write every open order
  // anew; both end at the top.
  Status append_blank();
  Status delete_record();
  Status recall();
  Status delete_for(const Condition& cond);
  Status zap();
  Status pack();
  // Before rows are marked for a PACK: a table packed in the file itself
  // keeps its copy first (dbf/table.h).
  Status keep_copy_before_pack();
  // Writes a changed buffer now (and lets go of the record's lock).
  Status flush();
  // flush(), then the table's and the orders' data to the disk.
  Status commit();

  // Orders. INDEX ON builds from every record (deleted ones too) and leaves
  // the new order as the only one; add_order opens an existing NTX file (the
  // first one added controls).
  Status index_on(std::string_view key_expr, const std::string& path, bool descending, bool unique);
  // INDEX ON for several indexes of the table at once, from one read of
  // the table (deleted records too): each record gives its key of every
  // index as it is read. The keys are sorted within a bound of memory that
  // does not grow with the table (past it in runs kept in a temporary made
  // beside the first index, as a file's temporaries are made, and removed
  // from the folder at once, so that nothing of it outlives the build or a
  // kill). Each index is written through a temporary file renamed into
  // place, in the order given; they become the area's orders, the first
  // controlling, and the area goes to its top. Every key is compiled before
  // anything is written (InvalidArgument, naming its index). A failure
  // stops the build there, the indexes before it built and the rest as
  // they were; an index file another open holds is not replaced (Locked).
  Status index_on_all(const std::vector<IndexDef>& indexes);
  // For an exclusive writable open: builds again, together, every index of
  // the table's group (index_group.h) that does not fit it (marked as not
  // fitting, or as interrupted, or built for an earlier generation of it),
  // the area's own orders among them, and each of `wanted` that is missing
  // or does not fit (on its own key); each build is told to the rebuild
  // listener before and after it. The area is given back with its orders,
  // its controlling order and its record as they were. An open that may
  // not build (shared, read-only) gets InvalidArgument and changes nothing.
  Status rebuild_index_group(const std::vector<IndexDef>& wanted = {});
  // Marks the table's index group as not fitting it (see not_fitting()),
  // for a caller that found so itself; nothing without an order.
  Status mark_index_group_not_fitting();
  // Whether an order of this area was found unusable (marked as not
  // fitting its table, or as interrupted), so that it must be built again.
  bool orders_unusable() const;
  Status add_order(const std::string& path);
  Status clear_orders();
  Status set_order(int n);
  int order() const { return order_; }
  int order_count() const { return static_cast<int>(orders_.size()); }
  ntx::NtxFile* order_file(int n);  // 1..order_count, else nullptr

  // The fields as the key evaluator sees them.
  std::vector<ntx::KeyField> key_fields() const;

  // How a walk over every record reads them. StepByStep: each record when
  // the walk steps onto it, as a caller's own SKIPs do (fn may take any
  // time: a change another register made before the step is seen).
  // InOneGo: a command that runs through the table with nothing of its
  // caller's between two records but a FOR condition (COPY TO, TOTAL); in
  // natural order a shared open reads ahead (dbf::Table::read_record_ahead),
  // in an index's order each record is still read after its entry.
  enum class Walk { StepByStep, InOneGo };
  // Walks the visible records in the current order from the top, calling fn
  // with the area on each; fn returns a non-ok status to stop with it. Ends
  // at the phantom record.
  Status for_each(const std::function<Status()>& fn, Walk walk = Walk::StepByStep);

 private:
  Status load(uint32_t recno);
  void to_phantom();
  Status start_append();
  Status check_numbers(std::string_view record, uint32_t recno);
  Status land(uint32_t recno);
  Status read_in_file_order(uint32_t recno);
  void forget_numbers_checked() { numbers_checked_.clear(); }
  void forget_numbers_checked(uint32_t recno) {
    if (recno < numbers_checked_.size()) numbers_checked_[recno] = false;
  }
  bool visible(std::string_view rec) const;
  // count_as_read: without an order, the table's count as last read
  // serves (the open that has just read it), not a count read again.
  Status edge(bool top, bool& any, bool count_as_read = false);
  Status to_top(bool count_as_read);
  Status step(bool forward, bool& moved);
  Status read_entry(ntx::NtxFile& f);
  Status reach(ntx::NtxFile& f, bool& usable, bool& moved_on);
  Status not_fitting(ntx::NtxFile& f, Status why, Status* marked = nullptr);
  Status sync_cursor(ntx::NtxFile& f, bool& exact, Status& stale);
  using Entries = std::vector<std::pair<std::string, uint32_t>>;
  // One index a build writes, told to the rebuild listener when `told` says
  // why it is built again.
  struct IndexBuild {
    std::string path;
    ntx::KeyExpr expr = {};
    bool descending = false;
    bool unique = false;
    std::optional<IndexState> told = std::nullopt;
  };
  // Every index of the table is built here: all of builds from one read of
  // the table (see index_on_all), each written whole; opened gets the new
  // files' opens (one each), those built before a failure among them.
  Status build_indexes(const std::vector<IndexBuild>& builds, std::vector<std::unique_ptr<ntx::NtxFile>>& opened);
  // The indexes of the table's group, beside those at `open_paths`, that do
  // not fit it, each with its definition and why: what an exclusive open
  // builds again.
  void unfit_members(const std::vector<std::string>& open_paths, std::vector<IndexBuild>& out);
  Status rebuild_orders(std::vector<Entries> entries);
  Status build_entries(const ntx::KeyExpr& expr, Entries& out);
  Status scan_locate(const Condition& cond);
  ntx::NtxOpenOptions order_options() const;
  // Raises get()'s run-time error when field index of the current
  // record holds no number.
  void refuse_no_number(int index) const;
  // Ok when the area holds a table this open may write; else why not.
  Status writable() const { return used() && !table_.read_only() ? Status() : not_writable(); }
  Status not_writable() const;
  Status begin_change();
  // A change of field `index` of the current record through `write`.
  Status change_field(int index, const std::function<Status(const dbf::Field&)>& write);
  Status write_pending();
  Status write_changed();
  // What a write of record recno_ does to the table: adds it (a shared
  // APPEND BLANK), changes it, or takes an append back.
  enum class RecordWrite { Append, Change, TakeBack };
  struct KeyMove;
  Status store(RecordWrite kind, const std::string* before, const std::function<Status()>& write,
               const std::function<Status()>& take_back);
  Status store_shared(RecordWrite kind, std::vector<KeyMove>& moves, const std::string* before,
                      const std::function<Status()>& write, const std::function<Status()>& take_back);
  Status store_exclusive(std::vector<KeyMove>& moves, const std::string* before, const std::function<Status()>& write,
                         const std::function<Status()>& take_back);
  Status take_back_blank(Status why);
  // The table's header lock for a write (shared opens): in turns with the
  // other writers where the journal can line them up (UpdateJournal).
  Status take_header(bool starts);
  void release_record();
  // Puts back the update of another writer that died inside it, whose mark
  // an operation of this area met (the status it failed with says so), from
  // the table's journal: true when it did, and the operation may run again.
  bool put_back_interrupted(const Status& met);
  bool put_back_update();
  // The moves, each once (go_top() and the others run one again after an
  // update was put back).
  Status skip_once(long n);
  Status seek_once(const rt::Value& key, bool soft);

  dbf::Table table_;
  UpdateJournal journal_;
  std::string alias_;
  std::vector<std::unique_ptr<ntx::NtxFile>> orders_;
  int order_ = 0;

  uint32_t recno_ = 0;
  std::string buffer_;
  std::string original_;  // the record as on disk, while buffer_ is dirty
  bool dirty_ = false;
  bool pending_append_ = false;  // exclusive APPEND BLANK not yet written
  bool record_locked_ = false;   // shared open: recno_ locked for a change
  bool blank_appended_ = false;  // shared: recno_ is this open's APPEND BLANK, not written yet
  bool eof_ = true, bof_ = false, found_ = false;
  bool reads_ahead_ = false;  // inside a walk InOneGo: natural-order steps read ahead
  Condition locate_cond_;
  std::string scratch_;
  // The number fields (their indexes), which every record read checks: a
  // damaged one stops the move; asterisks pass (get() refuses their value).
  std::vector<int> number_fields_;
  // Exclusive opens: the records (by number) whose number fields were found
  // sound since this open last wrote them. Nobody else writes the file, so
  // their bytes are still the ones checked. A shared open checks every read.
  std::vector<bool> numbers_checked_;
};

}  // namespace tables
