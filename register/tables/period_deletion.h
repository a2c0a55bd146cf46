// Deleting the receipts of a period from the register's item table (named by
// KASA_STAV) and its receipt headers (KASA_BLOK), then rebuilding every index
// of the register database.
//
// All or nothing: both tables are opened exclusively and read through before
// any row is touched; when either cannot be opened or read (a damaged record,
// DAT0_ or ZNAK_ of another type) nothing is changed. The host asks and
// confirms; these functions do neither.
#pragma once

#include "runtime/value.h"

namespace mostran::db {

// KASA_BRISANJE_PERIODA(dFirst, dLast): removes every row with
// dFirst <= DAT0_ <= dLast from both tables (an empty first date reaches
// back to rows without a date). True when both tables were processed.
// False, with the network-error box, when either table is in use; with an
// error box naming the table and the cause when either is missing, damaged
// or of another layout; false without opening
// anything when an argument is missing or not a date.
rt::Value KASA_BRISANJE_PERIODA(const rt::Args& args);

// The same, keeping the rows of fiscal receipts (ZNAK_ "F").
rt::Value KASA_BRISANJE_PERIODA_NEFISKALNI(const rt::Args& args);

}  // namespace mostran::db
