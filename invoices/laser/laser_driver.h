// Laser printing of a document the package has stored: STAMPA_LASER(layout)
// prints the current record of the document list (work area Spi_dok_s) in
// one of six layouts on a page printer.
//
// One call: the print switches are read, the document is copied into the
// extraction's work tables (made positive for a returns document, OPST_
// "PO"), the page printer opens for the layout (landscape 40 x 80 for
// "DUGACKALANDSCAPE"), header, item table and footer print in that order,
// the printer closes and sends the document on, and the work tables are
// removed on every path. The document list's area is selected on return.
//
// Result: true when the document went to the printer; false when it does not
// exist or is empty, when the printer did not open (a cancelled choice, a
// missing queue, a stopped print scheduler, a folder that cannot take the
// PDF: the printer's box says why, then "Printer ne radi") or the output
// failed (a refused `lp`: the printer's box), or when a returns document's
// work tables cannot be opened; 0 for "VOZILA" without VOZILA.DBF.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/printing/page_printer.h"
#include "runtime/value.h"

namespace invoices::laser {

// Opens the page printer for a print job; the dialog flag asks the user to
// choose the printer. An inactive printer or nullptr: it did not open.
using PrinterOpener =
    std::function<std::unique_ptr<printing::PagePrinter>(const printing::PageSetup& setup, bool dialog)>;
// Replaces the opener (tests put a recording device behind it); an empty
// function puts back the configured destination. Returns the one replaced.
PrinterOpener set_printer_opener(PrinterOpener opener);

rt::Value STAMPA_LASER(const rt::Args& args);

}  // namespace invoices::laser
