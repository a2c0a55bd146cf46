// The invoicing store and its invoice tables.
#pragma once

#include "platform/package/store_library.h"
#include "runtime/value.h"

namespace invoices::documents {

// The invoicing store FAKTURA_DATABASE settled, and whether the invoice road
// may go on (its result).
struct InvoicingStore {
  bool ready = false;
  package::Store store;
};

// FAKTURA_DATABASE(lAsk): sets the publics xMAG, xNAM, xTIP (the current
// store), Spi_dok (its invoice list table) and REFERAT ("FAKTURA"), assigns
// Spi_dokB, Spi_dokD, Sta_dok, Sta_dokB, and makes the store's invoice
// tables when either is missing: with lAsk exactly .T. the user is asked
// first when the list table is missing. False when the user declines, when
// the store code cannot name a file (letters and digits only), when the
// firm's store list (SP_OB.DBF) is missing, unreadable or lacks the store,
// or when a table or index is still missing afterwards (a box names it);
// true otherwise. Registers making the same store's tables at once take
// turns. An interrupted archive write is settled first. The selected work
// area is kept.
rt::Value FAKTURA_DATABASE(const rt::Args& args);
// FAKTURA_DATABASE for a road inside the library, which goes on with the
// store it returns. Its own variables end at its return, as an export's do.
InvoicingStore settle_store(bool ask);

}  // namespace invoices::documents
