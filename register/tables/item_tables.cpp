#include "register/tables/item_tables.h"

#include "platform/package/document_records.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

const std::vector<::tables::FieldInfo>& item_record() { return package::item_record(); }

namespace {

// The two indexes of an item table, by document number and by date.
BuildPlan item_table_indexes(const char* table_var, const char* by_number_var, const char* by_date_var) {
  return {.table = name_from(table_var),
          .indexes = {{name_from(by_number_var), "BRJ0_"}, {name_from(by_date_var), "DAT0_"}}};
}

}  // namespace

BuildPlan item_indexes() { return item_table_indexes("KASA_STAV", "KASA_STAV_BROJ", "KASA_STAV_DATUM"); }

BuildPlan deleted_item_indexes() { return item_table_indexes("KASA_DEL", "KASA_DEL_BROJ", "KASA_DEL_DATUM"); }

rt::Value KASASTAV(const rt::Args&) {
  (void)create_table(name_from("KASA_STAV"), item_record());  // no result to give; the box said it
  return {};
}

rt::Value KASADEL(const rt::Args&) {
  (void)create_table(name_from("KASA_DEL"), item_record());  // no result to give; the box said it
  return {};
}

rt::Value KASABON(const rt::Args&) {
  (void)create_table(name_from("KASA_BON"), item_record());  // no result to give; the box said it
  return {};
}

rt::Value KASASTAV_NTX(const rt::Args&) { return build_indexes(item_indexes()); }

rt::Value KASADEL_NTX(const rt::Args&) { return build_indexes(deleted_item_indexes()); }

}  // namespace mostran::db
