#include "invoices/documents/invoice_sums.h"

#include <optional>

#include "invoices/documents/invoice_listing.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/store_kinds.h"
#include "platform/package/amount_in_words.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"

namespace invoices::documents {

rt::Value FAKTURA_STAMPA(const rt::Args& args) {
  return show_invoice(args[0].text_or(""), args[1].text_or(""), rt::vars::get(package::vars::xTIP).text_or(""));
}

rt::Value show_invoice(const std::string& list, const std::string& items, const std::string& store_kind) {
  rt::vars::PrivateFrame own;
  tables::KeepSelection keep;
  const std::optional<SummedItems> sums =
      start_listing(list, items, {.no_items_text = "* Faktura nema upisane stavke artikala", .row_counts = true});
  if (!sums) return false;
  // The buyer's personal number, under the name the template also reads.
  rt::vars::assign("mbr_kupca", rt::vars::get("pib_kupca"));

  const bool retail = sells_at_retail_price(store_kind);
  assign_sum_captions(retail);
  // The amount to pay in words, for the line the kupac_slovima caption heads.
  rt::vars::assign("iznos_slovima", rt::Value(package::SLOVIMA(rt::vars::get("DKUR").number_or(0))));
  return finish_listing(*sums, FAKTURA_FR_STAMPA, retail);
}

}  // namespace invoices::documents
