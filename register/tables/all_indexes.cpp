/*
 * Calls the seven exported index builders one after another with empty arguments and discards what
 * each returns.
 */
#include "register/tables/all_indexes.h"

#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"

namespace mostran::db {

void rebuild_all_indexes() {
  KASASTAV_NTX({});
  KASADEL_NTX({});
  KASABLOK_NTX({});
  ROBA_NTX({});
  KUP_NTX({});
  KUPCI_NTX({});
  KUPCIOS_NTX({});
}

}  // namespace mostran::db
