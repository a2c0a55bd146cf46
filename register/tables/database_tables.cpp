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
    {"KASA_STAV", nullptr, &KASASTAV, &KASASTAV_NTX, true}, {"KASA_DEL", nullptr, &KASADEL, &KASADEL_NTX, true},
    {"KASA_BON", nullptr, &KASABON, nullptr, false},        {"KASA_BLOK", nullptr, &KASABLOK, &KASABLOK_NTX, true},
    {"SPISAK_ROBE", nullptr, &ROBA, &ROBA_NTX, true},       {nullptr, kCustomers, &KUP, &KUP_NTX, false},
    {nullptr, kAccounts, &KUPCI, &KUPCI_NTX, false},        {nullptr, kSecondAccounts, &KUPCIOS, &KUPCIOS_NTX, false},
};

}  // namespace

std::span<const DatabaseTable> database_tables() { return kDatabaseTables; }

std::string file_of(const DatabaseTable& table) { return table.var ? name_from(table.var) : table.file; }

void rebuild_all_indexes() {
  for (const DatabaseTable& t : kDatabaseTables)
    if (t.index) t.index({});
}

}  // namespace mostran::db
