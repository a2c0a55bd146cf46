// Tests only. A test that holds each table of the register database
// (register/tables/database_tables.h) to what is done with it writes one
// expectation per table, named as its row names it (the variable holding its
// file name, "KASA_STAV", or its fixed name, "KUP.DBF"), and checks them with
// for_every_database_table: a table without an expectation (one added since
// the test was written) fails the test, as does an expectation that names no
// table or names one twice.
#pragma once

#include <string_view>

#include "register/tables/database_tables.h"
#include "testing/every_row.h"

namespace testkit {

// How the row of a table names it.
inline std::string_view database_table_key(const mostran::db::DatabaseTable& t) {
  return t.var != nullptr ? t.var : t.file;
}

// `expectations`: a range of structs with a `table` field;
// `check(row, expectation)` runs once per row, under a trace naming it.
template <typename Expectations, typename Check>
void for_every_database_table(const Expectations& expectations, Check check) {
  for_every_row(
      "table", mostran::db::kDatabaseTables, database_table_key, expectations,
      [](const auto& e) { return std::string_view(e.table); }, check);
}

}  // namespace testkit
