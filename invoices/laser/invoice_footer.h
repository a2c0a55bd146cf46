// The end of a laser invoice: the advance payments, or the VAT and currency
// breakdowns; the second part of the clauses; the signature captions and
// picture; and at the foot of the last page a rule, the package mark, the
// firm line and the document line with the page count.
#pragma once

#include <optional>

#include "invoices/laser/print_job.h"
#include "runtime/value.h"

namespace invoices::laser {

// Prints the footer from the row with the document list selected; returns
// the row of the bottom block (nRows - 2).
double print_footer(PrintJob& job, double row);

// The signature picture POTPIS1.BMP of the data folder (DB_adresa) with its
// top-left corner at (row + 1, 12), fitted into the five rows below that and
// never into the bottom block; row + 6, or nothing when there is no picture.
std::optional<double> print_signature(PrintJob& job, double row);

// The exports: POTPIS(row) and PRELAZ_NA_NOVU_STRANU(printer, row), on the
// laser print in progress (without one, POTPIS gives NIL and the page break
// the row).
rt::Value POTPIS(const rt::Args& args);
rt::Value PRELAZ_NA_NOVU_STRANU(const rt::Args& args);

}  // namespace invoices::laser
