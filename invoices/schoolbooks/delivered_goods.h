// The list of a school-book buyer's articles, each marked delivered
// ("ISPORUČENO") or not delivered ("NEISPORUČENO"), seen from the publisher
// ("IZDAVAC-KNJIZARA") or from the buyer, in the report engine's preview.
// The option listarobe decides which of the two groups the list keeps.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace invoices::schoolbooks {

// The mark of an item with this FLAG_: from the publisher's side every
// article but one flagged "X" has come in; from the buyer's side only the
// articles flagged "F" have been handed over.
std::string delivery_mark(bool publisher_view, std::string_view flag);

// FAKTURA_STAMPA_ISPORUCENO(view): builds a fresh invoice of the selected
// buyer's articles in two temporary work tables and lists it. False when the
// store's invoice tables are missing and the user declines to form them;
// NIL otherwise, also after a box of the listing or the engine step.
rt::Value FAKTURA_STAMPA_ISPORUCENO(const rt::Args& args);

// FAKTURA_STAMPA__ISPORUCENO(list file, items file): marks every item,
// keeps the rows listarobe asks for (the sums and the VAT summary count them
// all), orders the delivered before the undelivered and shows the preview
// with template 1 (retail store) or 2. False after a box when the items table
// has no row or a table cannot be opened; NIL otherwise. Everything it
// opens is closed again and the caller's work area selected.
rt::Value FAKTURA_STAMPA__ISPORUCENO(const rt::Args& args);

// FAKTURA_FR_STAMPA_ISPORUCENO(template number): the preview over the open
// TABELA and PDV. False after a box when the engine file or the template is
// missing, or for a number other than 1 and 2; NIL after the preview.
rt::Value FAKTURA_FR_STAMPA_ISPORUCENO(const rt::Args& args);

}  // namespace invoices::schoolbooks
