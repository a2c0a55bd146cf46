#include "register/tables/database_tables.h"

#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

namespace {

// Existing customer tables are left as they are by forming, indexes included.
const DatabaseTable kDatabaseTables[] = {
    {.var = "KASA_STAV", .file = nullptr, .create = &KASASTAV, .record = &item_record,
     .index = &KASASTAV_NTX, .plan = &kasastav_plan, .reindexed = true},
    {.var = "KASA_DEL", .file = nullptr, .create = &KASADEL, .record = &item_record,
     .index = &KASADEL_NTX, .plan = &kasadel_plan, .reindexed = true},
    {.var = "KASA_BON", .file = nullptr, .create = &KASABON, .record = &item_record,
     .index = nullptr, .plan = nullptr, .reindexed = false},
    {.var = "KASA_BLOK", .file = nullptr, .create = &KASABLOK, .record = &block_header_record,
     .index = &KASABLOK_NTX, .plan = &kasablok_plan, .reindexed = true},
    {.var = "SPISAK_ROBE", .file = nullptr, .create = &ROBA, .record = &article_record,
     .index = &ROBA_NTX, .plan = &roba_plan, .reindexed = true},
    {.var = nullptr, .file = kCustomers, .create = &KUP, .record = &partner_record,
     .index = &KUP_NTX, .plan = &kup_plan, .reindexed = false},
    {.var = nullptr, .file = kAccounts, .create = &KUPCI, .record = &account_record,
     .index = &KUPCI_NTX, .plan = &kupci_plan, .reindexed = false},
    {.var = nullptr, .file = kSecondAccounts, .create = &KUPCIOS, .record = &second_account_record,
     .index = &KUPCIOS_NTX, .plan = &kupcios_plan, .reindexed = false},
};

}  // namespace

std::span<const DatabaseTable> database_tables() { return kDatabaseTables; }

std::string file_of(const DatabaseTable& table) { return table.var ? name_from(table.var) : table.file; }

void rebuild_all_indexes() {
  for (const DatabaseTable& t : kDatabaseTables)
    if (t.index) t.index({});
}

}  // namespace mostran::db
