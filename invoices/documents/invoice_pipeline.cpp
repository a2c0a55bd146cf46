#include "invoices/documents/invoice_pipeline.h"

#include <string>

#include "invoices/documents/document_titles.h"
#include "invoices/documents/invoice_sums.h"
#include "invoices/documents/item_filling.h"
#include "invoices/documents/store_tables.h"
#include "invoices/documents/work_tables.h"
#include "platform/base/date_prompt.h"
#include "platform/base/temp_names.h"
#include "platform/tables/work_areas.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"

namespace invoices::documents {

namespace {

rt::Value text_value(const std::string& s) { return rt::Value(s); }

}  // namespace

rt::Value FAKTURA(const rt::Args&) {
  tables::KeepSelection keep;
  rt::invoke(FAKTURA_STAMPA_PRIPREMA, {});
  return {};
}

rt::Value FAKTURA_STAMPA_PRIPREMA(const rt::Args&) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };

  const rt::Value qq = rt::invoke(FAKTURA_DATABASE, rt::Args{rt::Value(true)});
  rt::vars::assign("qq", qq);
  restore();
  if (qq.is_logical() && !qq.as_logical()) return false;

  const std::string store = rt::vars::get("xMAG").text_or("");
  const std::string buyer = tables::field_get("KUDS_").text_or("");
  rt::vars::assign("xMAF", text_value(buyer));
  rt::vars::assign("broj_fakture", text_value("F" + store + "-" + buyer));

  const rt::Date today = rt::today();
  rt::vars::assign("dDate", rt::Value(today));
  const rt::Date entered = base::EC_UPIS_DATUMA1(today, "DATUM FAKTURE", "Datum prometa");
  rt::vars::assign("ret", rt::Value(entered));
  restore();
  if (entered.empty()) return {};
  rt::vars::assign("datum_fakture", rt::Value(entered));

  const rt::Value title = rt::invoke(NAZIV_FAKTURE2, {});
  rt::vars::assign("anaziv", title);
  rt::vars::assign("oznak_fakture", title.as_array()[0]);
  rt::vars::assign("naziv_fakture", title.as_array()[1]);
  restore();

  rt::vars::declare_private("fk1", text_value("FS_" + store + ".DBF"));
  rt::vars::declare_private("fk11", text_value("FS_" + store + "_B.NTX"));
  rt::vars::declare_private("fk12", text_value("FS_" + store + "_D.NTX"));
  rt::vars::declare_private("fk2", text_value("FT_" + store + ".DBF"));
  rt::vars::declare_private("fk21", text_value("FT_" + store + "_B.NTX"));
  const rt::Value list(base::GDE_TMP("f1")), items(base::GDE_TMP("f2"));
  rt::vars::declare_private("Fak1", list);
  rt::vars::declare_private("Fak2", items);
  rt::vars::declare_private("Fak2B", text_value(base::GDE_TMP("fb")));

  // The items first: the header row takes the total they leave in ZBIR.
  rt::invoke(NAPRAVI_SPISAK_FAKTURA, rt::Args{list});
  rt::invoke(NAPRAVI_STAVKE_FAKTURA, rt::Args{items});
  restore();
  rt::invoke(NAPUNI_STAVKE_FAKTURA, rt::Args{items});
  restore();
  rt::invoke(NAPUNI_SPISAK_FAKTURA, rt::Args{list});
  restore();

  // The title and the store stamped into the header row.
  if (tables::use(list.as_text(), {.alias = "oSPISAK", .exclusive = true, .new_area = true}).ok()) {
    tables::go_top();
    tables::replace("OPST_", rt::vars::get("oznak_fakture"));
    tables::replace("MAGS_", rt::vars::get("xMAG"));
    tables::close_area();
  }
  restore();
  rt::invoke(FAKTURA_STAMPA, rt::Args{list, items});
  restore();
  return {};
}

}  // namespace invoices::documents
