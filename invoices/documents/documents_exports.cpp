/*
 * Gathers the invoice documents' exported functions into one table. Each entry pairs a function
 * with its name, a letter string that has one letter per argument named in the next string (e.g.
 * "cccnc" for EZADAJ's five), those argument names and a description. The table lists nineteen
 * entries covering the invoice pipeline, the work tables, item valuation, the numbering and title
 * dialogs, the menu placeholder, the accounting program start and the entry prompt.
 */
#include "invoices/documents/documents_exports.h"

#include "invoices/documents/accounting_start.h"
#include "invoices/documents/document_titles.h"
#include "invoices/documents/entry_prompt.h"
#include "invoices/documents/invoice_pipeline.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/invoice_sums.h"
#include "invoices/documents/item_filling.h"
#include "invoices/documents/item_values.h"
#include "invoices/documents/numbering_mode.h"
#include "invoices/documents/store_tables.h"
#include "invoices/documents/work_tables.h"

namespace invoices::documents {

const std::vector<rt::ExportEntry>& documents_exports() {
  // A function-local static, built on the first call. The reference returned stays valid for the
  // rest of the program, and the entries keep this order.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(FAKTURA, "", "", "An invoice for the selected buyer, shown in the preview"),
      KASA_EXPORT(FAKTURA_STAMPA_PRIPREMA, "", "", "Prepares and previews the invoice of the selected buyer"),
      KASA_EXPORT(FAKTURA_DATABASE, "l", "lAsk", "Publishes the store and makes its invoice tables when missing"),
      KASA_EXPORT(FAKTURA_STAMPA, "cc", "list file, items file", "Totals an invoice's items and shows its preview"),
      KASA_EXPORT(FAKTURA_FR_STAMPA, "n", "nKind", "The invoice preview through the report engine"),
      KASA_EXPORT(NAPRAVI_SPISAK_FAKTURA, "c", "file", "Makes an invoice list work table"),
      KASA_EXPORT(NAPRAVI_STAVKE_FAKTURA, "c", "file", "Makes an invoice items work table"),
      KASA_EXPORT(NAPUNI_SPISAK_FAKTURA, "c", "file", "Appends the invoice header row"),
      KASA_EXPORT(NAPUNI_STAVKE_FAKTURA, "c", "items file", "Fills the invoice items from the buyer's articles"),
      KASA_EXPORT(F_OBRACUN_ROBE, "c", "store kind", "Values the current item row for the store kind"),
      KASA_EXPORT(FAKTURISANJE_MALOPRODAJE_VELEPRODAJE, "c", "sale kind",
                  "Values the current item row for retail or wholesale"),
      KASA_EXPORT(KORIGUJ_KOLICINU, "", "", "The quantity correction; does nothing"),
      KASA_EXPORT(BROJ_FAKTURE_ON, "", "", "The invoice numbering dialog"),
      KASA_EXPORT(NAZIV_FAKTURE, "", "", "The invoice title dialog"),
      KASA_EXPORT(NAZIV_FAKTURE1, "c", "code", "Stores an invoice title code in FKname.CFG"),
      KASA_EXPORT(NAZIV_FAKTURE2, "", "", "The stored invoice title code and title"),
      KASA_EXPORT(PELTIRA_MENI, "", "", "Says the menu entry does not work"),
      KASA_EXPORT(FAKTURE, "", "", "Starts the accounting program"),
      KASA_EXPORT(EZADAJ, "cccnc", "proposed, title, label, picture switch, help text", "The one-field entry prompt"),
  };
  // Every call returns the same vector.
  return entries;
}

}  // namespace invoices::documents
