// What the register's table creators and index builders have in common: the
// table names they read from named variables, creating a table without
// destroying one that is in use, and the exclusive open, purge and index
// build that every builder runs.
//
// Every function here selects the caller's work area again before it returns,
// on every path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/field.h"
#include "platform/tables/work_area.h"

namespace mostran::db {

// The file name held by the named variable var ("KASA_STAV" -> "KASA_11.DBF");
// the empty text when the variable does not exist or holds no text.
std::string name_from(std::string_view var);

// True when the table or index file exists in the data folder (names compare
// ignoring case). An empty name never exists.
bool data_file_exists(std::string_view name);

// True when the file named by the variable var exists in the data folder.
inline bool var_file_exists(std::string_view var) { return data_file_exists(name_from(var)); }

// Creates the table `name` empty with `fields`, replacing an existing file.
// A table that some open holds (here or in another process) is left as it is
// and the network-error box names it; any other failure shows an error box
// naming the file and the cause. Nothing happens for an empty name.
// Returns true when the new table is in place.
[[nodiscard]] bool create_table(const std::string& name, const std::vector<::tables::FieldInfo>& fields);

// True when a failed USE means the table is held by another open: a share
// mode conflict, or its alias taken by a table open in another work area.
// Other failures (missing, unreadable, not a table) are not.
bool held_elsewhere(const ::tables::Status& st);

// One index file of a table and the key it is built on (stored as written).
struct IndexSpec {
  std::string file;
  std::string key;
};

// How an index builder treats its table.
struct BuildPlan {
  std::string table{};               // table file name
  std::vector<IndexSpec> indexes{};  // built in this order
  // Rows to mark deleted before the pack; null: no purge and no pack.
  ::tables::Condition purge{};
  bool erase_indexes_first = false;  // erase the index files before building
};

// Opens plan.table exclusively in a new work area; when a purge is given,
// marks its rows deleted and packs the table (every deleted row goes, also
// rows deleted earlier); builds every index over all rows, together from one
// read of the table (the one build of a table's group: the start, the
// builders and the full rebuild all come here); commits and closes.
// A table another program holds is waited for, then named in the network
// box, which lets the operator try again or give up (base::use_table).
// False, without a message and with the index files untouched, when the table
// does not exist or cannot be opened exclusively (after that box, when
// another program holds it); false as well when a purge or a build failed
// (the index files then stay as the failure left them: the engine writes
// each through a temporary file, so none is half-written).
[[nodiscard]] bool build_indexes(const BuildPlan& plan);

// Why the last build_indexes of this process returned false: NotFound for a
// table that does not exist, else the failure of the open, purge or build,
// naming the file (ok after a build that went through).
const ::tables::Status& last_build_failure();

// The plan of one table's index builder, formed from the table-name
// variables as they stand when it is called.
using IndexPlan = BuildPlan (*)();

// The build of an exported index builder, which the operator or the host
// calls (after an edit of a table, say): build_indexes, and a build that
// failed is told in a box that names the table and the cause (a missing
// table too), base::index_build_failure_box. The start, the forming of a
// database and the full rebuild call build_indexes and tell what they find
// themselves, so that a failure is told once.
[[nodiscard]] bool build_indexes_told(const BuildPlan& plan);

// Shows each take-in of `taken` (platform/base/rows_taken_in.h) of the table
// open in the selected work area with the records the table keeps: all the
// rows taken in, but for those an index builder drops (marked deleted, or
// matched by `purge`) where it purges at all (`purge` not empty). The area
// is left at its top.
void tell_take_ins(const std::vector<::tables::RowsTakenIn>& taken, const ::tables::Condition& purge);

// A test on the current record of the selected work area: the field `field`
// holds exactly one of `values` (full width, case-sensitive).
::tables::Condition field_is_one_of(std::string field, std::vector<std::string> values);

}  // namespace mostran::db
