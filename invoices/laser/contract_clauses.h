// Printing the school-book contract clauses and the signature captions.
#pragma once

#include "invoices/laser/print_job.h"
#include "runtime/value.h"

namespace invoices::laser {

// The clauses for the buyer kind in xVrstaKupca, part 2 only (any other part
// prints nothing), one line a row at the job's column, each line after the
// page-break check. The pupil's contract and guarantor come from the current
// record of the pupil register "SIF" (blank when it is not open), the year
// from DAT0_ of the selected area's record, the reservations from aREZ.
// Returns the row after the last line, or the row given.
double print_clauses(PrintJob& job, int part, double row);

// "FAKTURISAO: ... OVERAVA: ... PRIMIO:" at the row; row + 1.
double print_signature_captions(PrintJob& job, double row);

// The exports: FKK_TXT(part, row, printer), STAMPA_TEKSTA3(row) -> row,
// STAMPA_TEKSTA4(row) -> row + 1. They print on the laser print in
// progress; with none, they print nothing.
rt::Value FKK_TXT(const rt::Args& args);
rt::Value STAMPA_TEKSTA3(const rt::Args& args);
rt::Value STAMPA_TEKSTA4(const rt::Args& args);

}  // namespace invoices::laser
