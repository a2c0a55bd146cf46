// The register database: every table, in the order it is formed and its
// indexes are built, a row per table holding every fact about it that the
// start, the forming and the full rebuild act on. A table is named by the
// variable that holds its file name (register/table_names.h) or, for the
// customer tables every register shares, by its fixed name.
//
// A new table is a new row: the start tests it (when a missing one means the
// database is not there), forms it when missing, opens it as the sales
// screen does, holds its indexes to its table and builds them again; forming
// and the full rebuild take it as well. Every field must be written (a
// missing one does not compile). The tests that hold each table to what the
// start does with it have one expectation per row (testing/
// every_database_table.h): they turn red until the new table's is written.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"
#include "runtime/exports.h"

namespace mostran::db {

// How the start builds a table's indexes again when one of them is missing
// or does not fit its table.
enum class StartBuild {
  Alone,               // the table's own indexes, by themselves
  CustomerGroup,       // the indexes of every table of the customer group
                       // (this kind and the next), in the order of the rows
  JoinsCustomerGroup,  // built with the customer group; one of its own
                       // indexes alone builds only its own
};

struct DatabaseTable {
  const char* var;   // the variable holding the file name, or nullptr
  const char* file;  // the fixed file name when var is nullptr
  rt::ExportFn create;
  // The fields create gives the table. The register and the host read them
  // all, so a table without one of them cannot serve; more fields, or other
  // widths, do no harm.
  const std::vector<::tables::FieldInfo>& (*record)();
  IndexPlan indexes;  // nullptr: the table has no index
  bool reindexed;     // forming an existing database indexes it again
  // The start tests that it is there: without it the configured register's
  // database is taken as missing, and the start falls back to the default
  // database. Else a missing one is formed by the start.
  bool required;
  StartBuild start_build;
};

// Missing fields are an error here even where warnings are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
// Existing customer tables are left as they are by forming, indexes included.
inline constexpr DatabaseTable kDatabaseTables[] = {
    {.var = "KASA_STAV", .file = nullptr, .create = &KASASTAV, .record = &item_record, .indexes = &item_indexes,
     .reindexed = true, .required = true, .start_build = StartBuild::Alone},
    {.var = "KASA_DEL", .file = nullptr, .create = &KASADEL, .record = &item_record,
     .indexes = &deleted_item_indexes, .reindexed = true, .required = true, .start_build = StartBuild::Alone},
    {.var = "KASA_BON", .file = nullptr, .create = &KASABON, .record = &item_record, .indexes = nullptr,
     .reindexed = false, .required = true, .start_build = StartBuild::Alone},
    {.var = "KASA_BLOK", .file = nullptr, .create = &KASABLOK, .record = &block_header_record,
     .indexes = &receipt_header_indexes, .reindexed = true, .required = true, .start_build = StartBuild::Alone},
    {.var = "SPISAK_ROBE", .file = nullptr, .create = &ROBA, .record = &article_record, .indexes = &article_indexes,
     .reindexed = true, .required = true, .start_build = StartBuild::Alone},
    {.var = nullptr, .file = kCustomers, .create = &KUP, .record = &partner_record, .indexes = &customer_indexes,
     .reindexed = false, .required = true, .start_build = StartBuild::CustomerGroup},
    {.var = nullptr, .file = kAccounts, .create = &KUPCI, .record = &account_record, .indexes = &account_indexes,
     .reindexed = false, .required = false, .start_build = StartBuild::CustomerGroup},
    {.var = nullptr, .file = kSecondAccounts, .create = &KUPCIOS, .record = &second_account_record,
     .indexes = &second_account_indexes, .reindexed = false, .required = false,
     .start_build = StartBuild::JoinsCustomerGroup},
};
#pragma GCC diagnostic pop

// Each row names its table one way.
constexpr bool rows_name_their_tables() {
  for (const DatabaseTable& t : kDatabaseTables)
    if ((t.var == nullptr) == (t.file == nullptr)) return false;
  return true;
}
static_assert(rows_name_their_tables(), "a table row names its table by its variable or by its fixed name");

// A table that joins the customer group is built when the group is, which
// takes a table of the group to build it.
constexpr bool customer_group_is_led() {
  bool led = false, joined = false;
  for (const DatabaseTable& t : kDatabaseTables) {
    led = led || t.start_build == StartBuild::CustomerGroup;
    joined = joined || t.start_build == StartBuild::JoinsCustomerGroup;
  }
  return led || !joined;
}
static_assert(customer_group_is_led(), "a table joins the customer group only where the group has a table");

inline std::span<const DatabaseTable> database_tables() { return kDatabaseTables; }

// The table's file name: its fixed name, or what its variable holds.
std::string file_of(const DatabaseTable& table);

// Rebuilds every index of the database, table by table in the order of the
// rows. The article and customer builders purge their tables first. A table that is missing is
// passed over; one whose indexes could not be built (in use elsewhere,
// damaged, an index that cannot be written) is told in a box naming it and
// the cause, its old index files kept, and the next table is built.
void rebuild_all_indexes();

}  // namespace mostran::db
