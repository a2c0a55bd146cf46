// Bringing a receipt-header table of an older layout (no field DOBE_) to the
// current one without losing its rows:
//   1. the old file is copied to the same name with the extension ".BAK"
//      (KBLOK_11.DBF -> KBLOK_11.BAK), or, when an older copy stands there,
//      to the first free name after it (KBLOK_11.BA1, ...: kept_copy.h), so
//      that no earlier copy is lost; without that copy nothing else happens;
//   2. a table of the current layout is created beside it (KBLOK_11.NEW);
//   3. the old rows are appended to it from the copy, fields matched by name
//      (a field the old layout lacks stays blank; rows deleted in the old
//      table arrive deleted);
//   4. it is renamed over the old table, so that a crash at any moment
//      leaves the old table whole (and the next start upgrades it again) or
//      the new one with every row; a table reached by a link, or of several
//      names, gets the new layout in the file itself instead, just as safe,
//      so that every name keeps leading to it;
//   5. its index is built again.
// Failures are shown in an error box that names the file and the cause.
#pragma once

#include <optional>
#include <string>

namespace mostran::db {

// The copy's usual name: `table` with its extension replaced by ".BAK".
std::string backup_name(const std::string& table);

// Runs the steps above on the header table named by KASA_BLOK, which must be
// closed. The name of the copy when the new layout is in place with every
// old row; nullopt after an error box otherwise (the copy then holds the old
// rows, or, when the copy failed, the table is unchanged).
[[nodiscard]] std::optional<std::string> upgrade_header_table();

}  // namespace mostran::db
