// The register database: every table, in the order it is formed and its
// indexes are built, with its creator, its record and its index builder. A
// table is named by the variable that holds its file name
// (register/table_names.h) or, for the customer tables every register shares,
// by its fixed name.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "register/tables/table_ops.h"
#include "runtime/exports.h"

namespace mostran::db {

struct DatabaseTable {
  const char* var;   // the variable holding the file name, or nullptr
  const char* file;  // the fixed file name when var is nullptr
  rt::ExportFn create;
  IndexPlan indexes;  // nullptr: the table has no index
  bool reindexed;     // forming an existing database indexes it again
  // The fields create gives the table. The register and the host read them
  // all, so a table without one of them cannot serve; more fields, or other
  // widths, do no harm.
  const std::vector<::tables::FieldInfo>& (*record)();
};

std::span<const DatabaseTable> database_tables();

// The table's file name: its fixed name, or what its variable holds.
std::string file_of(const DatabaseTable& table);

// Rebuilds every index of the database, table by table: the item tables, the
// receipt headers, the articles and the three customer tables. The article
// and customer builders purge their tables first. A table that is missing is
// passed over; one whose indexes could not be built (in use elsewhere,
// damaged, an index that cannot be written) is told in a box naming it and
// the cause, its old index files kept, and the next table is built.
void rebuild_all_indexes();

}  // namespace mostran::db
