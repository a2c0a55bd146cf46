#include "platform/package/document_tables.h"

#include "platform/base/error_box.h"
#include "platform/package/document_records.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace package {

namespace {

bool exists(const std::string& file) { return !file.empty() && rt::file_exists(rt::in_data_dir(file)); }

// Builds the index of `table` on `key` into `index` unless it exists and the
// table was not just made.
tables::Status index_table(const std::string& table, const std::string& index, const char* key, bool fresh) {
  if (!exists(table) || (exists(index) && !fresh)) return {};
  tables::KeepSelection keep;
  tables::Status s = tables::use(table, {.alias = "DOK_NTX", .exclusive = true, .new_area = true});
  if (s.ok()) s = tables::index_on(key, index);
  s.also(tables::close_area());
  return s;
}

tables::Status create_missing(const std::string& file, const std::vector<tables::FieldInfo>& record, bool& made) {
  made = false;
  if (exists(file)) return {};
  tables::Status s = tables::dbcreate(file, record);
  made = s.ok();
  return s;
}

}  // namespace

tables::Status DS_CR(const std::string& file) { return tables::dbcreate(file, document_list_record()); }

tables::Status DST_CR(const StoreTables& n) {
  bool list_made = false, items_made = false;
  tables::Status s = create_missing(n.list, document_list_record(), list_made);
  if (s.ok()) s = create_missing(n.items, invoice_item_record(), items_made);
  if (s.ok()) s = index_table(n.list, n.list_number, "BRJ0_", list_made);
  if (s.ok()) s = index_table(n.list, n.list_date, "DAT0_", list_made);
  if (s.ok()) s = index_table(n.items, n.items_number, "BRJ0_", items_made);
  return s;
}

rt::Value KOREKCIJA___DATABASE(const rt::Args&) {
  auto name = [](const char* var) { return rt::vars::get(var).text_or(""); };
  tables::Status s = index_table(name("Spi_dok"), name("Spi_dokB"), "BRJ0_", false);
  if (s.ok()) s = index_table(name("Spi_dok"), name("Spi_dokD"), "DAT0_", false);
  if (s.ok()) s = index_table(name("Sta_dok"), name("Sta_dokB"), "BRJ0_", false);
  if (!s.ok()) {
    rt::Error e;
    e.operation = "KOREKCIJA___DATABASE";
    e.description = s.message();
    base::show_error_box(e);
  }
  return {};
}

StoreTables store_tables(const std::string& store) {
  return {.list = "FS_" + store + ".DBF",
          .list_number = "FS_" + store + "_B.NTX",
          .list_date = "FS_" + store + "_D.NTX",
          .items = "FT_" + store + ".DBF",
          .items_number = "FT_" + store + "_B.NTX"};
}

}  // namespace package
