// The two work tables an invoice is assembled in, under temporary names:
// the invoice list (one header row, the package's document-list record) and
// the invoice items (the 48-field invoice item record, one row per item).
#pragma once

#include <string>

#include "invoices/documents/invoice_context.h"
#include "runtime/value.h"

namespace invoices::documents {

// Making the two tables empty, for the exports below and the invoice road:
// false after a box naming the file and the cause when a table could not
// be made. The selected work area is kept.
[[nodiscard]] bool make_list_table(const std::string& file);
[[nodiscard]] bool make_items_table(const std::string& file);

// NAPRAVI_SPISAK_FAKTURA(file): make_list_table. NIL.
rt::Value NAPRAVI_SPISAK_FAKTURA(const rt::Args& args);
// NAPRAVI_STAVKE_FAKTURA(file): make_items_table, the table left closed. NIL.
rt::Value NAPRAVI_STAVKE_FAKTURA(const rt::Args& args);
// NAPUNI_SPISAK_FAKTURA(file): appends the header row from the buyer's
// record (the current record of the selected work area) and the publics
// broj_fakture, datum_fakture, xMAG, xNAM, xTIP and ZBIR (0 when missing).
// True; false when the table cannot be opened (writing nothing) or the row
// was not written whole (after a box naming the table). The selected work
// area is kept.
rt::Value NAPUNI_SPISAK_FAKTURA(const rt::Args& args);
// The same header row for a road that hands the invoice on (the buyer's
// name still from the selected record). Its own variables end at its
// return, as an export's do.
[[nodiscard]] bool fill_list(const std::string& file, const InvoiceContext& invoice);

}  // namespace invoices::documents
