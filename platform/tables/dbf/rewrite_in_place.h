// A change of a table that several registers share through one file: a
// table reached by a symbolic link, or a file with more than one name (a
// hard link). A new file renamed over the name would take the place of that
// one name only, and the registers that reach the file through its other
// names would go on with the old rows, never to see this register's changes
// again. So such a table is changed in the file itself, whatever the change:
// PACK, ZAP, a table written over it (COPY TO, TOTAL, its creation anew) or
// another table file put in its place, of its layout or another. A record
// past the table's end lets any open, through any of its names, finish a
// change its process did not end (rewrite_in_place.cpp says how). A plain
// file of one name is still rewritten through a new file renamed into place
// (table_writer.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/tables/dbf/header.h"
#include "platform/tables/files/status.h"

namespace tables::dbf {

// How the table at `path`, open as `fd`, is shared by name: not at all, as
// the file a symbolic link leads to, or as a file of several names.
struct SharedName {
  enum class Kind { None, Link, Names };
  Kind kind = Kind::None;
  std::string target;  // Link: the file the link leads to
  nlink_t names = 1;   // Names: how many names the file has
};
SharedName shared_name(const std::string& path, int fd);

// `st`, a pack of the table `name` that did not happen, told with how the
// table is shared ("a link to ...: not packed, nothing changed: ...").
Status not_packed_in_place(const std::string& name, const SharedName& how, const Status& st);
// The same for any other change in the file itself ("a link to ..., changed
// in the file itself: nothing changed: ...").
Status not_changed_in_place(const std::string& name, const SharedName& how, const Status& st);
// For a change that only new files can make (several tables replaced
// together): Ok for a table of its own (Kind::None); otherwise the refusal
// that names the link, or the file's names ("a link to ...: it is not
// replaced by a new file ...: nothing changed").
Status replaceable_by_new_file(const std::string& name, const SharedName& how);

// The records a table is to hold, in order: calls fn with each, until fn
// returns false. It may be called more than once, and gives the same
// records each time.
using RecordFeed = std::function<Status(const std::function<bool(std::string_view record)>& fn)>;

// What a table is to hold after a change: a header (the table's own for a
// change of its records, another table's for another layout; its count,
// date and generation are set by the change) and its records.
struct NewContent {
  std::string header;
  RecordFeed records;
};

using KeptRecord = std::function<void(uint32_t recno, std::string_view record)>;

struct InPlace {
  bool changed = false;     // the table was changed (and has a new generation)
  bool committed = false;   // the change is decided: done, or left for the next open to finish
  uint32_t count = 0;       // the records after the change
  uint64_t generation = 0;  // the table's generation after the change
};

// Puts `content` in the place of the table open as `fd` (header and
// header_bytes: the open's), in the file itself. kept, when given, sees
// every new record with its number. A content of the table's layout (header
// length, record length and fields as they are) keeps the table's header
// bytes but count, date and generation, and writes only the records from
// the first that differs; one equal to the table leaves it as it is, its
// generation too. A content of another layout replaces the header and every
// record. Otherwise `before_change`, when given, runs before the first byte
// is written (a copy the caller keeps; its failure stops the change), and
// the table gets a new generation. A failure before the change is
// committed leaves the table as it was; one after it leaves the record for
// the next open to finish the change.
// REQUIRES: fd is writable and holds the table alone; nothing of the open
// is collected unwritten; the feed does not read the table past its end.
Status rewrite_in_place(int fd, const std::string& path, const std::string& name, const Header& header,
                        const std::string& header_bytes, const NewContent& content, const KeptRecord& kept,
                        const std::function<Status()>& before_change, InPlace& out);

// The records of the table open as fd (of `header`) less those marked
// deleted: what a PACK leaves.
RecordFeed live_records(int fd, const std::string& name, const Header& header);

// Puts the table file open as `from` (a whole table, of any layout) in the
// place of the table at `path`, open as `fd`, in the file itself; `from`
// is not changed. Corruption naming the table when the file at `path` is no
// table whose end this engine can tell (its header does not read): it is
// then left as it is. Otherwise as rewrite_in_place, without a copy.
// REQUIRES: fd is writable and holds the table alone.
Status replace_in_place(int fd, const std::string& path, const std::string& name, int from, InPlace& out);

// Finishes a change in place that its process did not end, found past the
// end of the table open as `fd` (of `size` bytes; header and header_bytes
// as the open read them, read again here when the change was finished, its
// layout perhaps another): a record cut short is removed, a whole one
// carried out. Every open runs this before it reads a record. `alone`: the
// open holds the table alone (exclusive); otherwise the table's header lock
// is taken for the work. An open that may not write the table opens it for
// writing on its own. Corruption when the record past the end no longer
// fits the table (the table was changed since by a program that does not
// know it): nothing is changed then. With nothing past the end mark it
// costs nothing.
Status finish_interrupted_change(int fd, const std::string& path, const std::string& name, bool alone, Header& header,
                                 std::string& header_bytes, uint64_t& size);

}  // namespace tables::dbf
