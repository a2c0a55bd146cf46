// Bringing a receipt-header table of an older layout (no field DOBE_) to the
// current one without losing its rows:
//   1. the old file is copied to the same name with the extension ".BAK"
//      (KBLOK_11.DBF -> KBLOK_11.BAK); without that copy nothing else happens;
//   2. the table is created anew with the current layout;
//   3. the old rows are appended from the copy, fields matched by name (a
//      field the old layout lacks stays blank; rows deleted in the old table
//      arrive deleted);
//   4. its index is built again.
// Failures are shown in an error box that names the file and the cause.
#pragma once

#include <string>

namespace mostran::db {

// The copy's name: `table` with its extension replaced by ".BAK".
std::string backup_name(const std::string& table);

// Runs the steps above on the header table named by KASA_BLOK, which must be
// closed. True when the new layout is in place with every old row; false
// after an error box otherwise (the .BAK copy then holds the old rows, or,
// when the copy failed, the table is unchanged).
bool upgrade_header_table();

}  // namespace mostran::db
