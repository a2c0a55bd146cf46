// The invoice to a pupil who buys school books: STAMPA__FAKTURE__KUPCU(type
// mark), with the pupil register open as "SIF", selected and on the pupil.
//
// The number is "F" + the store code (file MAG) + "-" + the pupil's code, so
// a pupil has one invoice per store and a new one replaces the archived one
// after a confirmation; the date is the end of the work period. After the
// user's yes to the numbering question the pupil's articles of CROBA.DBF
// become the invoice's items (the invoice options decide which), the
// invoice prints on the laser printer in the small layout with the pupil in
// the buyer box and the type mark in OPST_ ("PO": a returns document), and
// the archive step offers it to the store's invoice archive. An invoice
// without items is neither printed nor archived. NIL on every path; the
// pupil register is selected again.
#pragma once

#include "runtime/value.h"

namespace invoices::schoolbooks {

rt::Value STAMPA__FAKTURE__KUPCU(const rt::Args& args);

}  // namespace invoices::schoolbooks
