/*
 * Lists the register's exported functions, each entry giving the function, an argument-type
 * string, argument names and a one-line description. The entries fall into three groups: table
 * names and the database at start-up and set-up, table creators and index builders, and period
 * deletion. Only the two period-deletion functions take arguments, both typed "dd" with a first
 * and a last date; every other entry has empty type and name strings. The list is built once and
 * handed out by reference.
 */
#include "register/register_exports.h"

#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/period_deletion.h"
#include "register/tables/receipt_headers.h"

namespace mostran {

// Returns a reference to one function-local vector, so every call sees the same entries and none
// is copied.
const std::vector<rt::ExportEntry>& register_exports() {
  using namespace db;
  // A function-local static is built on the first call only, and C++ makes that first build
  // thread-safe; later calls reuse the list unchanged.
  static const std::vector<rt::ExportEntry> entries = {
      // Table names and the database at start-up and set-up.
      KASA_EXPORT(KASA_DBF_NAZIV, "", "", "Sets the register's table names from the store and register"),
      KASA_EXPORT(KASA, "", "", "The register database's start: checks and forms the tables"),
      KASA_EXPORT(KASA_DBF, "", "", "Checks the configured register's tables"),
      KASA_EXPORT(KOREKCIJA_KASA_BLOK, "", "", "Brings the receipt-header table to the current layout"),
      KASA_EXPORT(KASA_NTX1, "", "", "Builds the indexes that are missing"),
      KASA_EXPORT(KASA_NTX, "", "", "Builds every index of the register database"),
      KASA_EXPORT(FORMIRAJ_DEFAULT_DBF_NTX_KASE, "", "",
                  "Forms the database of store 11, register 11, and ends the program"),
      KASA_EXPORT(FORMIRAJ_DBF_NTX_KASE, "", "", "Forms or tidies the register's database, and ends the program"),
      // Table creators and index builders.
      KASA_EXPORT(KASASTAV, "", "", "Makes the receipt items table anew"),
      KASA_EXPORT(KASADEL, "", "", "Makes the deleted items table anew"),
      KASA_EXPORT(KASABON, "", "", "Makes the non-fiscal items table anew"),
      KASA_EXPORT(KASASTAV_NTX, "", "", "Builds the receipt items table's indexes"),
      KASA_EXPORT(KASADEL_NTX, "", "", "Builds the deleted items table's indexes"),
      KASA_EXPORT(KASABLOK, "", "", "Makes the receipt headers table anew"),
      KASA_EXPORT(KASABLOK_NTX, "", "", "Builds the receipt headers table's index"),
      KASA_EXPORT(ROBA, "", "", "Makes the article table anew"),
      KASA_EXPORT(ROBA_NTX, "", "", "Packs the article table and builds its indexes"),
      KASA_EXPORT(KUP, "", "", "Makes the customer list anew with the walk-in customer"),
      KASA_EXPORT(KUPCI, "", "", "Makes the customers table anew"),
      KASA_EXPORT(KUPCIOS, "", "", "Makes the customers' persons table anew"),
      KASA_EXPORT(KUP_NTX, "", "", "Packs the customer list and builds its indexes"),
      KASA_EXPORT(KUPCI_NTX, "", "", "Packs the customers table and builds its indexes"),
      KASA_EXPORT(KUPCIOS_NTX, "", "", "Packs the customers' persons table and builds its indexes"),
      // Period deletion.
      KASA_EXPORT(KASA_BRISANJE_PERIODA, "dd", "dFirst, dLast", "Deletes the receipt rows of a period"),
      KASA_EXPORT(KASA_BRISANJE_PERIODA_NEFISKALNI, "dd", "dFirst, dLast",
                  "Deletes the non-fiscal receipt rows of a period"),
  };
  return entries;
}

}  // namespace mostran
