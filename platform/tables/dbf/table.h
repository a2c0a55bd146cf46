// One open of a DBF table file: header, records and the locks of this open.
//
// Lock states of an open (see file_lock.h):
//   shared     read lock on the share byte; appends take the header lock for
//              the moment of the append, and the record count is read from the
//              file whenever it matters, since other opens may append; a
//              record is locked while it is being changed
//   exclusive  write lock on the share byte; no other open exists, so the
//              count kept in memory is the truth
// A read-only open refuses every write.
//
// Records are numbered from 1. In a shared open every read and write goes to
// the file at once. An exclusive open, being the only one, keeps the blocks
// it has read in a cache (writes go to the file and the cache), and collects
// appended records (up to 64 KiB) to write them and the new count in one go;
// any other operation, close and sync write them first. Below the scratch
// folder (runtime/folders.h: nothing there has to outlive a crash) it
// collects changed records that follow one another (a walk that changes
// each record) the same way. The work area above keeps the current record's
// buffer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tables/dbf/block_cache.h"
#include "platform/tables/dbf/field.h"
#include "platform/tables/dbf/header.h"
#include "platform/tables/dbf/rewrite_in_place.h"
#include "platform/tables/files/status.h"

namespace tables::dbf {

struct OpenMode {
  bool exclusive = true;
  bool read_only = false;
};

class Table {
 public:
  Table() = default;
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Creates an empty table with fields at path, replacing an existing file
  // that no open holds (Locked otherwise, the old file untouched).
  static Status create(const std::string& path, const std::vector<FieldInfo>& fields);

  // Opens path. NotFound when it does not exist; Locked when the share mode
  // conflicts with another open: at once for an open of this process, after
  // a wait up to the lock limit (runtime/lock_limit.h) for another
  // program's; Corruption
  // when it is not a sound DBF table (a FIFO, device or folder at the name
  // is never opened). A writable open that holds the table alone, or a
  // shared one that gets the header lock at once, settles rows a writer
  // left past the count: records of the table (every field reads as its
  // type) with content are taken in, what follows them is cut (table.cpp), after a copy of the whole file when what is cut
  // holds anything (IOError, nothing changed, when no copy can be kept).
  // REQUIRES: not open.
  Status open(const std::string& path, OpenMode mode);
  // Writes collected appends, then closes; the status of that write.
  Status close();
  bool is_open() const { return fd_ >= 0; }

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }  // file name, for messages
  // How the open file is shared by name (rewrite_in_place.h).
  SharedName sharing() const { return shared_name(path_, fd_); }
  uint32_t header_length() const { return header_.header_length; }
  const std::vector<Field>& fields() const { return header_.fields; }
  // Index of the field called name, ignoring case; -1 when none.
  int field_index(std::string_view name) const { return names_.find(name); }
  uint32_t record_length() const { return header_.record_length; }
  bool exclusive() const { return mode_.exclusive; }
  // The open file's device and inode.
  std::pair<dev_t, ino_t> file_id() const { return file_; }
  // The table's generation (header.h): new after every rewrite that
  // renumbers the records; 0 when the header holds none.
  uint64_t generation() const { return header_.generation; }
  // Gives a table without a generation one (a table made elsewhere), so that
  // an index built now can tell a later rewrite. Nothing for a table that
  // has one or an open that may not write.
  Status stamp_generation();
  bool read_only() const { return mode_.read_only; }

  // Records in the table, deleted ones included. A shared open reads the
  // count from the file; an exclusive one answers from memory.
  uint32_t record_count();
  // The count as last read (no file access); a shared open may have more.
  uint32_t known_count() const { return header_.record_count; }
  // Rows this open found past the count and took into the table when it
  // opened it (see table.cpp: rows a writer left uncounted); 0 mostly. The
  // table has a new generation then, so indexes built before it no longer
  // fit.
  uint32_t rows_taken_in() const { return rows_taken_in_; }
  // The copy of the whole file this open kept before it cut bytes past the
  // records that were no records (table.cpp); empty mostly.
  const std::string& settled_copy() const { return settled_copy_; }

  // A record of blanks with the deletion flag clear.
  std::string blank_record() const;

  // Reads record recno (1..record_count) into buf. NotFound past the end.
  Status read_record(uint32_t recno, std::string& buf);

  // read_record() for a command that passes over the whole table in file
  // order in one go, with nothing of its caller's between two records but a
  // FOR condition (COPY TO). A shared open reads the records from recno on
  // (32 KiB of them, up to the count it knows) in one read, and answers the
  // next of them from what it read while they are asked for in order. So a
  // record is read after the command began and after every record before it
  // that was read from the file, at most one such read ahead of being
  // handed; a record past them (another register's change to it, an append)
  // is read when it is asked for. A walk whose steps its caller makes, or
  // one in an index's order (each record read after the entry that leads to
  // it), reads each record with read_record() instead. Any write of this
  // open and drop_read_ahead() forget what was read ahead. An exclusive open
  // reads through its block cache as read_record() does.
  Status read_record_ahead(uint32_t recno, std::string& buf);
  void drop_read_ahead() { ahead_.clear(); }

  // Overwrites existing record recno with buf (record_length bytes).
  Status write_record(uint32_t recno, std::string_view buf);

  // Adds buf as the new last record and sets recno to its number. A shared
  // open holds the header lock while it reads the count and writes, and
  // takes the new record's lock before it lets go of the header; inside an
  // append section (begin_append) it writes under the section's lock.
  Status append_record(std::string_view buf, uint32_t& recno);

  // An append section: an append and what must go in with it (its keys)
  // under the table's header lock, taken before any index lock. A shared
  // open takes the header lock (waited for up to five seconds, then
  // Locked), reads the count and takes the lock of the record that comes
  // next; recno is its number. append_record and withdraw_append run under
  // the section's lock until end_append() lets go of it; the record's lock
  // stays until unlock_record(). An exclusive open only tells the number.
  Status begin_append(uint32_t& recno);
  // The section's header lock alone (shared opens), for taking back a
  // record with what went in with it; end_append() lets go of it.
  Status lock_header();
  void end_append();
  // Whether this open holds the header lock now (an append section); an
  // exclusive open never needs it.
  bool holds_header() const { return appending_; }
  // The header lock if no other open holds it now (shared opens; an
  // exclusive one needs none): true when this open holds it.
  bool try_lock_header();

  // Takes back record recno, which this open appended and wrote, when what
  // must go with it (its keys) could not be written. While it is still the
  // last record it is no longer counted (a shared open decides under the
  // header lock), and the file ends with the end mark after the records
  // counted; when another open has appended after it, it stays, blank and
  // deleted.
  Status withdraw_append(uint32_t recno);

  // Puts the table's end back to `count` records as an interrupted update
  // found it (update_journal.h): the count, the end mark after those
  // records and nothing past it. REQUIRES: the header lock held (shared).
  Status put_back_count(uint32_t count);
  // Writes record recno's bytes as they were, wherever the count stands.
  // REQUIRES: the header lock held (shared).
  Status put_back_record(uint32_t recno, std::string_view bytes);
  // The bytes the file holds at `at` now, as read (never from a cache).
  Status read_now(uint64_t at, size_t size, std::string& out);

  // The lock of record recno (shared opens), waited for up to two seconds;
  // then Locked. Another open that writes the record takes it too.
  Status lock_record(uint32_t recno);
  void unlock_record(uint32_t recno);
  // Whether another open holds the lock of record recno now (it is changing
  // the record). Never for an exclusive open.
  bool record_held_elsewhere(uint32_t recno);

  // Writes the appends (and the count) and the changed records an exclusive
  // open has collected.
  Status flush_appends();

  // Header date and count on disk, then the data to the disk (COMMIT; a
  // table below the scratch folder is not synced: runtime/folders.h).
  Status sync();

  // Removes every record (exclusive only), through a new empty file renamed
  // into place; a table reached through a link, or a file of several names,
  // is emptied in the file itself instead (rewrite_in_place.h).
  Status zap();

  // Rewrites the table without its deleted records, through a temporary
  // file renamed into place (exclusive only). kept, when given, sees each
  // record that stays with its new number, before the rename. On failure the
  // table is as it was. A table without a deleted record is left as it is,
  // its generation too (indexes built for it elsewhere still fit). A table
  // reached through a link, or a file of several names, is packed in the
  // file itself instead (rewrite_in_place.h), after a copy of it beside the
  // name it was opened by.
  Status pack(const std::function<void(uint32_t recno, std::string_view record)>& kept = nullptr);
  // Before the changes that lead to a PACK (rows marked for it): a table
  // packed in the file itself keeps its copy now, once per open, so that a
  // pack that cannot be done has changed nothing. Nothing for any other
  // table. On failure the status says how the table is shared.
  Status keep_copy_before_pack();

  // Calls fn for records from..count in file order, reading in large blocks.
  // fn returns false to stop early.
  Status scan(uint32_t from, const std::function<bool(uint32_t recno, std::string_view record)>& fn);

  // The raw header, for writing a table of the same structure.
  const std::string& header_bytes() const { return header_bytes_; }

 private:
  Status open_once(const std::string& path, OpenMode mode, bool& replaced);
  Status pack_shared(const SharedName& how, const std::function<void(uint32_t, std::string_view)>& kept);
  Status change_shared(const SharedName& how, const NewContent& content,
                       const std::function<void(uint32_t, std::string_view)>& kept, bool packs);
  Status keep_copy();
  Status read_header_cached(int fd, uint64_t size, std::string& bytes);
  Status write_count_and_date();
  Status end_after(uint32_t count);
  Status write_generation(uint64_t generation);
  Status refresh_count();
  Status check_writable() const;
  Status collect_rewrite(uint32_t recno, std::string_view buf);
  Status write_date_once();
  Status flush_rewrites();
  [[nodiscard]] bool write_at(const char* data, size_t size, uint64_t at);
  uint64_t record_offset(uint32_t recno) const {
    return header_.header_length + static_cast<uint64_t>(recno - 1) * header_.record_length;
  }

  int fd_ = -1;
  std::pair<dev_t, ino_t> file_{};  // the open file, as own_opens.h knows it
  std::string path_, name_;
  OpenMode mode_;
  Header header_;
  FieldNames names_;
  std::string header_bytes_;
  bool date_written_ = false;
  uint32_t rows_taken_in_ = 0;
  std::string settled_copy_;
  std::string pack_copy_;  // the copy a table packed in place kept for this open
  uint64_t writes_ = 0;             // the writes of this open so far
  uint64_t writes_at_copy_ = 0;     // ... when pack_copy_ was kept
  bool appending_ = false;  // shared: an append section holds the header lock
  // Shared opens: the first page, mapped, where other programs' appends
  // raise the count.
  const unsigned char* map_ = nullptr;
  uint32_t count_reads_ = 0;  // of a shared open, before the header is mapped
  // Shared opens: records read ahead (read_record_ahead), whole, the first
  // of them record ahead_from_.
  std::string ahead_;
  uint32_t ahead_from_ = 0;

  // Exclusive opens only.
  std::string appends_;        // appended records not written yet
  uint32_t appends_from_ = 0;  // the number of the first of them
  bool collects_rewrites_ = false;  // below the scratch folder
  std::string rewrites_;            // changed records that follow one another, not written yet
  uint32_t rewrites_from_ = 0;      // the number of the first of them
  BlockCache cache_;
};

// Whether a failed open says that another program holds the table: its
// share mode conflicted with no open of this process, and still did at the
// lock limit.
bool held_by_another_program(const Status& st);

// The generation in the header of the table file at path (0: none written).
// NotFound when there is no such file; Corruption when it is not a table.
Status read_generation(const std::string& path, uint64_t& out);

}  // namespace tables::dbf
