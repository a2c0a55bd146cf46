#include "invoices/documents/work_tables.h"

#include <string>

#include "invoices/documents/store_kinds.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_records.h"
#include "platform/package/document_tables.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

bool make_list_table(const std::string& file) {
  tables::KeepSelection keep;
  return base::table_written(package::DS_CR(file), file);
}

bool make_items_table(const std::string& file) {
  tables::KeepSelection keep;
  return base::table_written(tables::dbcreate(file, package::invoice_item_record()), file);
}

rt::Value NAPRAVI_SPISAK_FAKTURA(const rt::Args& args) {
  (void)make_list_table(args[0].text_or(""));  // no result to give; the box said it
  return {};
}

rt::Value NAPRAVI_STAVKE_FAKTURA(const rt::Args& args) {
  (void)make_items_table(args[0].text_or(""));  // no result to give; the box said it
  return {};
}

rt::Value NAPUNI_SPISAK_FAKTURA(const rt::Args& args) {
  tables::KeepSelection keep;
  const rt::Value code = tables::field_get("KUDS_");
  const rt::Value kind = tables::field_get("KUDO_");
  const std::string name =
      rt::alltrim(tables::field_get("PREZIME_").text_or("")) + " " + rt::alltrim(tables::field_get("IME_").text_or(""));
  const std::string file = args[0].text_or("");
  if (!tables::use(file, {.alias = "SPI", .exclusive = false, .new_area = true}).ok()) return false;
  const rt::Value date = rt::vars::get("datum_fakture");
  const std::string store_kind = rt::vars::get("xTIP").text_or("");
  tables::Status st = tables::append_record({
      {"BRJ0_", rt::vars::get("broj_fakture")},
      {"DAT0_", date},
      {"BRJ1_", rt::Value(std::string(12, ' '))},
      {"ZNAK_", rt::Value(std::string(1, header_mark(store_kind)))},
      {"DAT1_", date},
      {"VAL1_", date},
      {"DOBS_", code},
      {"DOBO_", kind},
      {"DOBN_", rt::Value(name)},
      {"MAGS_", rt::vars::get("xMAG")},
      {"MAGN_", rt::vars::get("xNAM")},
      {"OPST_", rt::Value("  ")},
      {"FLAG_", rt::Value(" ")},
      {"STAT_", rt::Value(" ")},
      {"DKUR_", rt::Value(0)},
      {"ZBIR_", rt::Value(rt::vars::get("ZBIR").number_or(0))},
  });
  st.also(tables::close_area());
  return base::table_written(st, file);
}

}  // namespace invoices::documents
