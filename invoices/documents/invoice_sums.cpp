#include "invoices/documents/invoice_sums.h"

#include <string>

#include "invoices/documents/invoice_listing.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/store_kinds.h"
#include "platform/base/boxes.h"
#include "platform/base/temp_names.h"
#include "platform/package/amount_in_words.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

rt::Value FAKTURA_STAMPA(const rt::Args& args) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };
  const std::string index = base::GDE_TMP("1"), summary = base::GDE_TMP("2");

  assign_document_title();

  const std::string list = args[0].text_or(""), items = args[1].text_or("");
  if (!open_work_tables(list, items)) {
    restore();
    return false;
  }
  rt::vars::assign("brojac1", rt::Value(static_cast<double>(tables::reccount())));
  tables::select_alias("TABELA");
  rt::vars::assign("brojac2", rt::Value(static_cast<double>(tables::reccount())));
  if (tables::reccount() == 0) {
    close_work_tables();
    restore();
    base::C__GRESKA("* Faktura nema upisane stavke artikala", "STOP", {}, "G1");
    return false;
  }

  tables::select_alias("NASLOV");
  declare_header();
  restore();
  assign_buyer();
  rt::vars::assign("mbr_kupca", rt::Value(rt::alltrim(tables::field_get("JMBG_").text_or(""))));

  tables::select_alias("TABELA");
  tables::Status totalled = sum_by_rate(index, summary);
  tables::go_top();

  const bool retail = sells_at_retail_price(rt::vars::get("xTIP").text_or(""));
  assign_sum_captions(retail);
  // The amount to pay in words, for the line the kupac_slovima caption heads.
  rt::vars::assign("iznos_slovima", rt::Value(package::SLOVIMA(rt::vars::get("DKUR").number_or(0))));

  if (!open_vat_summary(totalled, summary)) {
    restore();
    return false;
  }
  rt::invoke(FAKTURA_FR_STAMPA, rt::Args{rt::Value(retail ? 1 : 2)});

  close_work_tables();
  restore();
  return {};
}

}  // namespace invoices::documents
