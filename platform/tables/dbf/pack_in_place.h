// PACK of a table that several registers share through one file: a table
// reached by a symbolic link, or a file with more than one name (a hard
// link). A new file renamed over the name would take the place of that one
// name only, and the registers that reach the file through its other names
// would go on with the old rows, never to see this register's changes again.
// So such a table is packed in the file itself, under a record that lets
// any open, through any of its names, finish a pack its process did not end
// (pack_in_place.cpp says how). A plain file of one name is still packed
// through a new file renamed into place (table_writer.h).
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

using KeptRecord = std::function<void(uint32_t recno, std::string_view record)>;

struct PackedInPlace {
  bool changed = false;    // records were removed (the table has a new generation)
  bool committed = false;  // the change is decided: done, or left for the next open to finish
  uint32_t count = 0;      // the records after the pack
  uint64_t generation = 0; // the table's generation after the pack
};

// Removes the deleted records of the table open as `fd` (header: the
// open's) in the file itself. kept, when given, sees every record that
// stays with its new number. A table without a deleted record is left as it
// is, its generation too. Otherwise `before_change` runs before the first
// byte is written (the copy the caller keeps; its failure stops the pack),
// and the table gets a new generation. A failure before the change is
// committed leaves the table as it was; one after it leaves the record for
// the next open to finish the pack.
// REQUIRES: fd is writable and holds the table alone; nothing of the open
// is collected unwritten.
Status pack_in_place(int fd, const std::string& path, const std::string& name, const Header& header,
                     const KeptRecord& kept, const std::function<Status()>& before_change, PackedInPlace& out);

// Finishes a pack in place that its process did not end, found past the end
// of the table open as `fd` (of `size` bytes; header and header_bytes as the
// open read them, brought up to date here): a record cut short is removed,
// a whole one carried out. Every open runs this before it reads a record.
// `alone`: the open holds the table alone (exclusive); otherwise the
// table's header lock is taken for the work. An open that may not write
// the table opens it for writing on its own. Corruption when the record
// past the end no longer fits the table (the table was changed since by a
// program that does not know it): nothing is changed then. With nothing
// past the end mark it costs nothing.
Status finish_interrupted_pack(int fd, const std::string& path, const std::string& name, bool alone, Header& header,
                               std::string& header_bytes, uint64_t& size);

}  // namespace tables::dbf
