#include "invoices/documents/work_tables.h"

#include <string>

#include "invoices/documents/store_kinds.h"
#include "platform/package/document_records.h"
#include "platform/package/document_tables.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

rt::Value NAPRAVI_SPISAK_FAKTURA(const rt::Args& args) {
  package::DS_CR(args[0].text_or(""));
  return {};
}

rt::Value NAPRAVI_STAVKE_FAKTURA(const rt::Args& args) {
  tables::KeepSelection keep;
  tables::dbcreate(args[0].text_or(""), package::invoice_item_record());
  return {};
}

rt::Value NAPUNI_SPISAK_FAKTURA(const rt::Args& args) {
  tables::KeepSelection keep;
  const rt::Value code = tables::field_get("KUDS_");
  const rt::Value kind = tables::field_get("KUDO_");
  const std::string name =
      rt::alltrim(tables::field_get("PREZIME_").text_or("")) + " " + rt::alltrim(tables::field_get("IME_").text_or(""));
  if (!tables::use(args[0].text_or(""), {.alias = "SPI", .exclusive = false, .new_area = true}).ok()) return false;
  const rt::Value date = rt::vars::get("datum_fakture");
  const std::string store_kind = rt::vars::get("xTIP").text_or("");
  tables::append_blank();
  tables::replace("BRJ0_", rt::vars::get("broj_fakture"));
  tables::replace("DAT0_", date);
  tables::replace("BRJ1_", rt::Value(std::string(12, ' ')));
  tables::replace("ZNAK_", rt::Value(std::string(1, header_mark(store_kind))));
  tables::replace("DAT1_", tables::field_get("DAT0_"));
  tables::replace("VAL1_", tables::field_get("DAT0_"));
  tables::replace("DOBS_", code);
  tables::replace("DOBO_", kind);
  tables::replace("DOBN_", rt::Value(name));
  tables::replace("MAGS_", rt::vars::get("xMAG"));
  tables::replace("MAGN_", rt::vars::get("xNAM"));
  tables::replace("OPST_", rt::Value("  "));
  tables::replace("FLAG_", rt::Value(" "));
  tables::replace("STAT_", rt::Value(" "));
  tables::replace("DKUR_", rt::Value(0));
  tables::replace("ZBIR_", rt::Value(rt::vars::get("ZBIR").number_or(0)));
  tables::close_area();
  return true;
}

}  // namespace invoices::documents
