// What one invoice is made for: the invoicing store, the buyer, the date and
// the number, handed from step to step of one call.
//
// Between calls the named variables carry the invoice (the host calls the
// builders one by one, each reading what the previous one left). Inside one
// call the road decides the context once and hands it on, so a step works
// on the store FAKTURA_DATABASE settled and the buyer the call started on,
// whatever a variable of the same name holds meanwhile (a caller's private
// xMAG hides the public one the store step writes). The named variables are
// still written wherever the builders write them: the host and the report
// engine read them.
#pragma once

#include <string>

#include "platform/package/store_library.h"
#include "runtime/value.h"

namespace invoices::documents {

struct InvoiceContext {
  std::string store;       // xMAG: the store's code
  std::string store_name;  // xNAM
  std::string store_kind;  // xTIP: after the items are filled, the kind the firm's list gives
  rt::Value buyer;         // KUDS_ of the buyer's record, as stored
  rt::Value buyer_kind;    // KUDO_ of the buyer's record
  rt::Value date;          // datum_fakture
  rt::Value number;        // broj_fakture
  double total = 0;        // ZBIR: the items' total, once they are filled
};

// For a builder the host calls on its own: the store, the date and the number
// from the named variables xMAG, xNAM, xTIP, datum_fakture, broj_fakture and
// ZBIR (0 when missing);
// the buyer from the current record of the selected work area.
InvoiceContext context_from_variables();
// For a road that settled the store itself: that store, the buyer from the
// current record of the selected work area, no date or number yet.
InvoiceContext context_for_store(const package::Store& store);

}  // namespace invoices::documents
