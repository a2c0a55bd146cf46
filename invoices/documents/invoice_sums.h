// From the filled work tables to what the invoice template reads: the
// header and buyer values as named variables, the items in VAT-rate order,
// twelve sums and the VAT summary, then the preview.
#pragma once

#include <string>

#include "runtime/value.h"

namespace invoices::documents {

// FAKTURA_STAMPA(list file, items file): opens them as "NASLOV" and
// "TABELA" (ordered by PPUP_ in a temporary index), totals the items by
// rate into the VAT summary "PDV", sets the template's variables and shows
// the preview with template 1 (retail store kinds) or 2. False after a box
// when the items table has no rows or a table cannot be opened; NIL after
// the preview. Everything opened is closed again and the caller's work area
// selected.
rt::Value FAKTURA_STAMPA(const rt::Args& args);
// FAKTURA_STAMPA for a road that hands on the store kind (the variable xTIP
// is what the export reads). Its own variables end at its return, as an
// export's do.
rt::Value show_invoice(const std::string& list, const std::string& items, const std::string& store_kind);

}  // namespace invoices::documents
