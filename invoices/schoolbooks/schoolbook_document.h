// What the three school-book documents (the invoice to a pupil, the order
// or receipt for a school, the one for publishers) share once the user has
// confirmed the number: the store from the data folder's file MAG, and the
// road from the two work tables to the print and the archive.
#pragma once

#include <functional>
#include <string>

#include "invoices/documents/invoice_context.h"
#include "invoices/schoolbooks/archive_step.h"

namespace invoices::schoolbooks {

// The store code: the number the file MAG starts with, as two digits ("00"
// when the file is missing or empty).
std::string store_code_from_mag();
// What each document sets first: REFERAT "FAKTURA" and xMAG the store code,
// which it returns.
std::string start_document();
// The document's number, date, store name and kind as the caller's named
// variables hold them once the user has confirmed it, the store start_document
// gave, and the buyer's record selected at the call.
documents::InvoiceContext document_context(const std::string& store);
// The box for a work table that cannot be opened (NETERR cleared).
void work_table_unavailable(const std::string& file);
// The store's name: the file's first line, trimmed.
std::string store_name_from_mag();
// The period line of the confirmation questions: twelve blanks, DATUM1, a
// blank and DATUM2 in the current date format.
std::string period_line();

struct SchoolbookDocument {
  ArchivedDocument archived = ArchivedDocument::PupilInvoice;
  std::string type_mark;   // OPST_ of the header row
  std::string title;       // naziv_dokumenta: the title printed
  std::string buyer_kind;  // xKupac and xVrstaKupca: UCENIK, SKOLA, IZDAVAC
  std::string buyer_code;  // xSifraKupca
  // The store, number and date the document was confirmed with
  // (document_context).
  documents::InvoiceContext invoice;
  // Fill the items work table (false after a box of its own), then the
  // list work table's header row (false after a box). Both read the
  // selected work area; the items leave their total and store kind in the
  // invoice the header row takes.
  std::function<bool(const std::string& items, documents::InvoiceContext& invoice)> fill_items;
  std::function<bool(const std::string& list, const documents::InvoiceContext& invoice)> fill_list;
};

// From the document's invoice context: makes the two work tables under
// temporary names, fills them, prints the document on the laser printer in
// the small layout and offers it to the archive. A failed or empty item
// filling stops before the print (nothing printed, nothing archived). The
// work area selected at the call is selected again, nothing is left open and
// the work tables are removed.
void print_and_archive(SchoolbookDocument document);

}  // namespace invoices::schoolbooks
