/*
 * Builds the InvoiceContext one invoice call hands on. Both builders take the buyer from the
 * current record of the selected work area; one reads store, date, number and total from the named
 * variables, the other takes the store from a settled Store and leaves date and number unset.
 */
#include "invoices/documents/invoice_context.h"

#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"

namespace invoices::documents {

namespace vars = package::vars;

namespace {

// Reads KUDS_ and KUDO_ of whatever area is selected, so the buyer's area must be selected at the
// call.
InvoiceContext for_selected_buyer() {
  InvoiceContext c;
  c.buyer = tables::field_get("KUDS_");
  c.buyer_kind = tables::field_get("KUDO_");
  return c;
}

}  // namespace

InvoiceContext context_from_variables() {
  InvoiceContext c = for_selected_buyer();
  c.store = rt::vars::get(vars::xMAG).text_or("");
  c.store_name = rt::vars::get(vars::xNAM).text_or("");
  c.store_kind = rt::vars::get(vars::xTIP).text_or("");
  c.date = rt::vars::get(vars::datum_fakture);
  c.number = rt::vars::get(vars::broj_fakture);
  // A missing ZBIR gives 0.
  c.total = rt::vars::get(vars::ZBIR).number_or(0);
  return c;
}

InvoiceContext context_for_store(const package::Store& store) {
  InvoiceContext c = for_selected_buyer();
  c.store = store.code;
  c.store_name = store.name;
  c.store_kind = store.kind;
  return c;
}

}  // namespace invoices::documents
