/*
 * Gives each database table its file name and rebuilds the indexes of every indexed table, in row
 * order.
 */
#include "register/tables/database_tables.h"

#include "platform/base/table_failure.h"

namespace mostran::db {

std::string file_of(const DatabaseTable& table) { return table.var ? name_from(table.var) : table.file; }

void rebuild_all_indexes() {
  for (const DatabaseTable& t : kDatabaseTables) {
    if (!t.indexes) continue;
    const BuildPlan plan = t.indexes();
    // A table whose build fails as not found is passed over silently; any other failure gets a box
    // naming the table, and the loop goes on.
    if (build_indexes(plan) || last_build_failure().kind() == ::tables::Status::Kind::NotFound) continue;
    base::index_build_failure_box(last_build_failure(), plan.table);
  }
}

}  // namespace mostran::db
