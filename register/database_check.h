// The register database at start-up: the default database of store 11 and
// register 11 is formed when missing (and the program ends), the configured
// register's tables are tested (a missing one switches KASA.INI back to store
// 11 and register 11), a receipt-header table of an older layout is brought
// to the current one, and every missing index file is built again.
//
// The tables and indexes are made by the creators and index builders of
// register/tables/; their names come from the variables of table_names.h.
// All files lie in the data folder (the current folder); KASA.INI lies in the
// program folder.
#pragma once

#include "runtime/value.h"

namespace mostran {

// KASA(): the register-database start, called by the host after
// KASA_INIT_INI and again after a change of store or register. Every table
// of the database is opened as the sales screen opens it: one the table
// engine refuses, or one without a field its creator gives it or with one of
// another type, is named with its cause (the field it lacks, or the field
// and both types), and the program ends; one another program holds alone is
// waited for up to the lock limit, then named in the network box, where the
// operator tries again or gives up (the program ends); one an open of this
// process holds is passed over. Records a writer left past a table's count
// are taken into it by that open, said in a box with the records the table
// keeps once its builder has purged it, and the table's indexes built
// again; bytes there that are no records are cut after a copy of the whole
// file, which the box names. Returns NIL; ends the program after forming the
// default database.
rt::Value KASA(const rt::Args& args);

// KASA_DBF(): tests the configured register's tables; on a missing one
// (nothing at all at its name) copies KASA.INI (KASA.INI.bak, or the first
// free name after it), writes store 11 and register 11 into it, shows why,
// naming the copy, and forms the names again from them. A name something
// stands at (a link to nothing, a FIFO) is no missing table: the table
// check names it. Returns NIL.
rt::Value KASA_DBF(const rt::Args& args);

// KOREKCIJA_KASA_BLOK(): brings a receipt-header table without DOBE_ to the
// current layout, keeping its rows. Ends the program when the table cannot be
// opened. Returns NIL.
rt::Value KOREKCIJA_KASA_BLOK(const rt::Args& args);

// KASA_NTX1(): builds the indexes of each table one of whose index files is
// missing, damaged or does not fit it (an update cut short, the table
// rewritten since, saved whole by another program, rows left past its
// count taken into it, or built on another key than its builder's), each
// such index said on the
// wait notice while the build runs (no box). A build that fails on a table that is there (damaged, or held by
// another register) shows a box naming the table and the cause and ends the
// program, before any table after it is rewritten. Returns NIL.
rt::Value KASA_NTX1(const rt::Args& args);

// KASA_NTX(): builds every index of the register database (the article and
// customer builders purge their tables first). Returns NIL.
rt::Value KASA_NTX(const rt::Args& args);

}  // namespace mostran
