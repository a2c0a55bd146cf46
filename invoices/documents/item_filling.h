// Filling the invoice items from the package's list of articles to invoice.
#pragma once

#include <string>
#include <string_view>

#include "invoices/documents/invoice_context.h"
#include "runtime/value.h"

namespace invoices::documents {

// NAPUNI_STAVKE_FAKTURA(items file): takes the buyer's articles of
// CROBA.DBF (VEZA1_ equal to the buyer's code, both trimmed) into a
// temporary copy, leaves out undelivered ("X") and already invoiced ("F")
// articles unless VALMERIX.INI [FAKTURA] neisporuceno / fakturisano take
// them, completes a missing retail or wholesale price in the copy, appends
// one item per article with its label (polje_sifra, brojacstavki), takes the
// invoicing store's kind from the firm's store list into xTIP, values each
// item for it and leaves the sum of DKUR_ in the public ZBIR.
// True when filled (also with no article); false after a box when CROBA.DBF
// is missing, busy or damaged (the box says which), or a work table cannot
// be opened or written. CROBA.DBF is never
// changed. The selected work area is kept on every path.
// The invoice's number, date, store and buyer come from the named variables
// (broj_fakture, datum_fakture, xMAG, xTIP) and the buyer's record.
rt::Value NAPUNI_STAVKE_FAKTURA(const rt::Args& args);
// The same filling for a road that hands the invoice on: its store kind
// becomes the one the firm's list gives, as xTIP does. Its own variables end
// at its return, as an export's do.
[[nodiscard]] bool fill_items(const std::string& items, InvoiceContext& invoice);

}  // namespace invoices::documents
