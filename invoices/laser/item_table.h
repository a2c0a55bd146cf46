// The middle of a laser invoice: the column headings, one block per item of
// the extracted document (catalogue band, the item's row, the article's
// description or vehicle card), the totals line, the amount in words and the
// boxed grand total, with page breaks between blocks and the headings
// repeated at the top of every new page.
//
// The row printers and value services read the item's values and the
// running sums as named variables private to the table: Z_VRED_FBR ..
// Z_VRED_MPR, TAKSA, XCENA, XVRED, xKupac, vrednost_za_kupca, CENA_BEZ_PDV,
// VRED_BEZ_PDV, ZVRED, ZKUPAC, br_stavki, NAPLATI, UPIS, gore and dole.
// While the table runs, xKupac is the item's value to pay and hides the
// public buyer kind of that name, which nothing called from here may read.
#pragma once

#include <string>

#include "invoices/laser/print_job.h"
#include "platform/tables/files/status.h"

namespace invoices::laser {

// A catalogue entry's five fixed-column fields joined by two blanks.
std::string catalogue_band_text(const std::string& entry);

// Prints the table from the row with the document list selected; returns
// the next free row after the grand-total box. The items come from the work
// table named by radni_DOK, opened shared as "DOK" and closed again.
double print_item_table(PrintJob& job, double row);

}  // namespace invoices::laser
