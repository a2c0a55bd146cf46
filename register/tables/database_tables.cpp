#include "register/tables/database_tables.h"

#include "platform/base/table_failure.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

namespace {

// Existing customer tables are left as they are by forming, indexes included.
const DatabaseTable kDatabaseTables[] = {
    {"KASA_STAV", nullptr, &KASASTAV, &item_indexes, true, &item_record},
    {"KASA_DEL", nullptr, &KASADEL, &deleted_item_indexes, true, &item_record},
    {"KASA_BON", nullptr, &KASABON, nullptr, false, &item_record},
    {"KASA_BLOK", nullptr, &KASABLOK, &receipt_header_indexes, true, &block_header_record},
    {"SPISAK_ROBE", nullptr, &ROBA, &article_indexes, true, &article_record},
    {nullptr, kCustomers, &KUP, &customer_indexes, false, &partner_record},
    {nullptr, kAccounts, &KUPCI, &account_indexes, false, &account_record},
    {nullptr, kSecondAccounts, &KUPCIOS, &second_account_indexes, false, &second_account_record},
};

}  // namespace

std::span<const DatabaseTable> database_tables() { return kDatabaseTables; }

std::string file_of(const DatabaseTable& table) { return table.var ? name_from(table.var) : table.file; }

void rebuild_all_indexes() {
  for (const DatabaseTable& t : kDatabaseTables) {
    if (!t.indexes) continue;
    const BuildPlan plan = t.indexes();
    if (build_indexes(plan) || last_build_failure().kind() == ::tables::Status::Kind::NotFound) continue;
    base::index_build_failure_box(last_build_failure(), plan.table);
  }
}

}  // namespace mostran::db
