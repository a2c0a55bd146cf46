// The two work tables an invoice is assembled in, under temporary names:
// the invoice list (one header row, the package's document-list record) and
// the invoice items (the 48-field invoice item record, one row per item).
#pragma once

#include "runtime/value.h"

namespace invoices::documents {

// NAPRAVI_SPISAK_FAKTURA(file): the empty list table. NIL.
rt::Value NAPRAVI_SPISAK_FAKTURA(const rt::Args& args);
// NAPRAVI_STAVKE_FAKTURA(file): the empty items table, left closed; the
// selected work area is kept. NIL.
rt::Value NAPRAVI_STAVKE_FAKTURA(const rt::Args& args);
// NAPUNI_SPISAK_FAKTURA(file): appends the header row from the buyer's
// record (the current record of the selected work area) and the publics
// broj_fakture, datum_fakture, xMAG, xNAM, xTIP and ZBIR (0 when missing).
// True; false, writing nothing, when the table cannot be opened. The
// selected work area is kept.
rt::Value NAPUNI_SPISAK_FAKTURA(const rt::Args& args);

}  // namespace invoices::documents
