// The invoice command: from the buyer's record (the selected work area,
// positioned) and the package's list of articles to invoice, through the
// store's tables, the invoice date, the title and the two work tables, to
// the sums and the preview.
#pragma once

#include "runtime/value.h"

namespace invoices::documents {

// FAKTURA(): FAKTURA_STAMPA_PRIPREMA, with the caller's work area selected
// again whatever happened. NIL.
rt::Value FAKTURA(const rt::Args& args);
// FAKTURA_STAMPA_PRIPREMA(): on the buyer's record of the selected work
// area. False after a box when no buyer is selected (blank KUDS_), when
// FAKTURA_DATABASE refuses (the user declines the store's tables, the store
// is not in the firm's list) or when the work tables could not be filled;
// NIL otherwise (date cancelled, preview shown, or no items). The work
// tables stay on disk under their temporary names.
rt::Value FAKTURA_STAMPA_PRIPREMA(const rt::Args& args);

}  // namespace invoices::documents
