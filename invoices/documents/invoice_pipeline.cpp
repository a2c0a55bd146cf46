/*
 * Runs the invoice command. FAKTURA calls FAKTURA_STAMPA_PRIPREMA under a KeepSelection. That
 * function goes from the selected buyer's record through settling the store, numbering, the
 * entered date, the title and the store's archive table names, then fills two temporary work
 * tables and shows the invoice. Steps share state through named variables, and the caller's work
 * area is selected again after each step that may move it.
 */
#include "invoices/documents/invoice_pipeline.h"

#include <string>

#include "invoices/documents/document_titles.h"
#include "invoices/documents/invoice_listing.h"
#include "invoices/documents/invoice_sums.h"
#include "invoices/documents/item_filling.h"
#include "invoices/documents/store_tables.h"
#include "invoices/documents/work_tables.h"
#include "platform/base/boxes.h"
#include "platform/base/date_prompt.h"
#include "platform/base/temp_names.h"
#include "platform/package/document_tables.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace vars = package::vars;

rt::Value FAKTURA(const rt::Args&) {
  tables::KeepSelection keep;
  rt::invoke(FAKTURA_STAMPA_PRIPREMA, {});
  return {};
}

rt::Value FAKTURA_STAMPA_PRIPREMA(const rt::Args&) {
  tables::KeepSelection keep;
  // Reselects the area recorded on entry. It runs after the store and date steps and before every
  // later return, so the next steps read from the caller's area.
  auto restore = [&] { tables::select_area(keep.area()); };

  // The invoice is made out to the buyer the caller stands on: without one
  // there is nobody to invoice and no articles linked to anybody.
  if (tables::field_text_trimmed("KUDS_").empty()) {
    base::C_GRESKA("Nije izabran kupac", "FAKTURA");
    return false;
  }

  const InvoicingStore settled = settle_store(true);
  // The results of the store and date steps go into named variables before their early returns, so
  // they are set even when the invoice stops there.
  rt::vars::assign("qq", rt::Value(settled.ready));
  restore();
  if (!settled.ready) return false;

  InvoiceContext invoice = context_for_store(settled.store);
  assign_document_number(invoice);

  const rt::Date today = rt::today();
  rt::vars::assign("dDate", rt::Value(today));
  const rt::Date entered = base::EC_UPIS_DATUMA1(today, "DATUM FAKTURE", "Datum prometa");
  rt::vars::assign("ret", rt::Value(entered));
  restore();
  // An empty date means the prompt was cancelled. The call returns NIL, not false, and no work
  // table is made.
  if (entered.empty()) return {};
  invoice.date = rt::Value(entered);
  rt::vars::assign(package::vars::datum_fakture, invoice.date);

  assign_document_title();

  const package::StoreTables archive = package::store_tables(invoice.store);
  rt::vars::declare_private("fk1", rt::Value(archive.list));
  rt::vars::declare_private("fk11", rt::Value(archive.list_number));
  rt::vars::declare_private("fk12", rt::Value(archive.list_date));
  rt::vars::declare_private("fk2", rt::Value(archive.items));
  rt::vars::declare_private("fk21", rt::Value(archive.items_number));
  // Each table gets a fresh temporary name: f1 for the list, f2 for the items, fb for Fak2B.
  const rt::Value list(base::GDE_TMP("f1")), items(base::GDE_TMP("f2"));
  rt::vars::declare_private(vars::Fak1, list);
  rt::vars::declare_private(vars::Fak2, items);
  rt::vars::declare_private("Fak2B", rt::Value(base::GDE_TMP("fb")));

  if (!fill_work_tables(list.as_text(), items.as_text(), invoice)) {
    restore();
    return false;
  }
  (void)show_invoice(list.as_text(), items.as_text(), invoice.store_kind);  // its boxes said what went wrong
  restore();
  return {};
}

}  // namespace invoices::documents
