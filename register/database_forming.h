// Forming a register database: the default database of store 11 and
// register 11 at the first start in a data folder, and the database of the
// register just set up. Both create each missing table (then index it) and
// rebuild the indexes of the item, header and article tables that exist;
// existing tables keep their rows. Both end the program, so that the user
// starts it again on the new database.
#pragma once

#include "runtime/value.h"

namespace mostran {

// The forming sequence shared by both functions, on the names in the
// table-name variables.
void form_database();

// The start's check: creates (and indexes) each table of the database that
// is missing, as forming does, then ensure_database_formed().
void form_missing_tables();

// Ends the program after an error box naming the first table of the
// database that is still missing (a table that could not be written); does
// nothing when every table is there.
void ensure_database_formed();

// FORMIRAJ_DEFAULT_DBF_NTX_KASE(): sets the names of store 11 and register 11
// (KASA.INI is not written), forms the database and ends the program.
rt::Value FORMIRAJ_DEFAULT_DBF_NTX_KASE(const rt::Args& args);

// FORMIRAJ_DBF_NTX_KASE(): after a yes/no question, forms the configured
// register's database (new) or tidies it (existing), then ends the program;
// No ends it at once.
rt::Value FORMIRAJ_DBF_NTX_KASE(const rt::Args& args);

}  // namespace mostran
