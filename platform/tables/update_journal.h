// The update journal of a shared table: what a write of a record with its
// keys is about to change, kept beside the table before any of it is
// written, so that when its writer dies midway (or a write fails that it
// cannot undo), any process that meets the update's mark puts the record,
// the table's end and the indexes back as they were before it, and goes on:
// no refusal, no exclusive hold, no index built again.
//
// One journal per table: ".NAME.journal" beside the table (NAME the table
// file's name as the work area has it), made by the first writer that
// needs it (O_CREAT | O_EXCL | O_NOFOLLOW, with the table's mode and group,
// so that every register that may write the table may write it) and opened
// by the others without following a link. A link or anything but a regular
// file at that name is refused: the write fails, naming it. It is no
// temporary, so the sweep of leftovers never removes it; the package's
// other programs never read it.
//
// Its first page is the writers' line at the table's header lock (see
// update_journal.cpp), and at offset 16 the number of the block whose
// update is not finished yet (0: none); the block follows at 4096.
//
// The block (little-endian), written whole at offset 4096 by one write per
// update, under the table's header lock:
//   0   "KJRN"
//   4   u16  layout (1)
//   6   u16  indexes k
//   8   u32  the update's number (never 0); the update's marks carry it
//            (ntx_page.h)
//   12  u32  the block's length
//   16  u32  pages m
//   20  u32  check over the block, these four bytes taken as 0
//   24  u64  the table's generation (dbf/header.h)
//   32  u64  the table file's device, 40 u64 its inode
//   48  u32  header length, 52 u32 record length
//   56  u32  the count before the update, 60 u32 the count after it
//   64  u32  the record it writes (0: none)
//   68  u32  1: the record's bytes before it follow; 2: its bytes after
//   72       the record's bytes before, then after (as flagged)
//   then k indexes: u8 name length, the name (a file in the table's
//            folder), u64 device, u64 inode, u64 the file's size before the
//            update, the first kChangeLogEnd bytes of its header before it
//   then m pages: u8 which index, u32 the page's offset, its 1024 bytes
//            before the update
//
// Invariants:
//  1. An update writes its block before its first mark, and every mark it
//     writes carries the block's number; a mark with another number (or 0:
//     an update that kept no journal, an exclusive open's) is not this
//     block's, and nothing is put back for it.
//  2. The update writes over no page of an index but those its block keeps;
//     the pages it adds lie past the size the block holds. The record's
//     bytes before are kept for a record that is there before the update.
//  3. From before the block is written until its last mark is cleared the
//     writer holds the table's header lock; a process that holds that lock
//     and finds the block's mark knows the writer gone. No process id is
//     used.
//  4. The files are put back only when each is as the update left it: the
//     table's generation, lengths, file and count (before or after), the
//     record's bytes (before or after), each index's file and header (as
//     before, marked with the number; as the update's own last write left
//     it; or as an earlier putting back left it). Another program's change
//     since, a block that is not whole, or a read-only open leave the marks
//     (the index is built again).
//  4a. From its block on until its marks are cleared, an update's number
//     stands in the first page as unfinished; a writer that finds one there
//     has it put back (or judged beyond putting back) before it keeps a
//     block of its own, so no block is written over while its update's
//     marks stand, whichever indexes the next writer has open.
//  5. Putting back is done under the table's header lock, the record's lock
//     and the indexes' write locks, in that order (the order a writer of a
//     record takes them), and may be done again: the index headers get a
//     version two past the one before the update (so no open of this or
//     another program takes pages it read since for current), their change
//     logs emptied, their marks cleared last; then the table; then the
//     block's tag is cleared.
//  6. A power cut is not covered: nothing is synced for the journal (the
//     register's commit syncs the table and its indexes as before).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/table.h"
#include "platform/tables/files/status.h"
#include "platform/tables/ntx/ntx_file.h"

namespace tables {

// What an update does to the table: the counts before and after it, and
// the record it writes with its bytes before (empty: it is not there yet,
// an append) and after (empty: it goes, a take-back).
struct RecordChange {
  uint32_t count_before = 0;
  uint32_t count_after = 0;
  uint32_t recno = 0;
  std::string_view before;
  std::string_view after;
};

// The journal of one open table, kept by its work area.
class UpdateJournal {
 public:
  UpdateJournal() = default;
  ~UpdateJournal();
  UpdateJournal(const UpdateJournal&) = delete;
  UpdateJournal& operator=(const UpdateJournal&) = delete;

  // Takes the table's header lock for a write of records with keys, in
  // turns (see the note in update_journal.cpp): a writer whose turn it is
  // takes it at once; others wait in line, asleep, and the writer in turn
  // gives way to the first in line when its turn has lasted long enough
  // (only where a write begins: starts; the second section of an append is
  // never kept waiting by its own turn). Locked at the lock limit; without
  // a journal to coordinate through, the header lock is waited for as
  // dbf::Table::lock_header() waits.
  Status take_header(dbf::Table& table, bool starts);

  // Writes the block of an update of table's record change and of orders,
  // each of them holding its change (ntx::NtxFile::lock_change) with its
  // keys in memory, and gives the number its marks carry. 0 and ok when
  // the update cannot be kept (an order outside the table's folder): its
  // marks then carry 0. IOError naming the journal when it cannot be made,
  // opened or written (nothing of the update is written then).
  // REQUIRES: the table's header lock held (shared open).
  Status keep(const dbf::Table& table, const RecordChange& change, const std::vector<ntx::NtxFile*>& orders,
              uint32_t& number);
  // Whether the update of the block last kept was not finished (its writer
  // died, or could not undo it), so that the next writer puts it back
  // before it keeps another block over it: whichever indexes it writes.
  // The writer of the update says when it finished (its marks cleared).
  // REQUIRES: the table's header lock held.
  bool unfinished() const;
  void finished();
  void close();

 private:
  Status open_beside(const dbf::Table& table);
  Status wait_in_line(dbf::Table& table);

  int fd_ = -1;
  std::string block_;
  // The journal's first page, mapped: the writers' line (update_journal.cpp).
  unsigned char* line_ = nullptr;
  bool in_turn_ = false;
  std::chrono::steady_clock::time_point turn_began_;
  int writes_in_turn_ = 0;
};

// The journal's file for the table at path.
std::string journal_path(const std::string& table_path);

// Puts back the update whose mark an open of table met, from the table's
// journal (see above). recovered tells whether it did: false, with ok, when
// there is nothing to put back (no journal, not this mark's block, the files
// changed since, the table open read-only). Locked when a lock could not be
// had in time; IOError when a write failed (the marks then stay).
// held_record: the record whose lock this open holds (0: none); it holds no
// other lock of the table but perhaps the header lock, and none of its
// indexes'. line, when given, is the journal of the open's writes: the
// header lock is then taken in line with the other writers.
Status recover_update(dbf::Table& table, uint32_t held_record, bool& recovered, UpdateJournal* line = nullptr);

}  // namespace tables
