// The top of a laser invoice: the banner or logo, the seller block, the
// document box on the left, the buyer box on the right, two lines about the
// contract or delivery under the boxes, and the first part of the clauses.
#pragma once

#include <string>

#include "invoices/laser/buyer_data.h"
#include "invoices/laser/print_job.h"

namespace invoices::laser {

// The three lines under the boxes (__A1, __A2, __A3) for the language and,
// for a school's or publisher's order or receipt, the school-book titles.
struct DocumentLines {
  std::string a1, a2, a3;
};

// What the lines are made of: the firm's three lines, the document list's
// BRJ1_, DAT1_ and VAL1_ and the caller's named variables.
struct DocumentLineSource {
  std::string firm_a1, firm_a2, firm_a3;
  std::string related_number;  // BRJ1_
  rt::Date related_date;       // DAT1_
  rt::Date due_date;           // VAL1_
  std::string place;           // P_MESTO
  std::string store;           // OBJEKATIME
  std::string document_title;  // naziv_dokumenta
  std::string buyer_kind;      // xKupac
  std::string school;          // koja__skola
};

DocumentLines document_lines(const DocumentLineSource& source, bool english);

// The buyer's data for the buyer kind in xVrstaKupca, looked up by
// xSifraKupca; for any other kind the customer of the current document.
BuyerData header_buyer();

// Prints the header from the row (1 at the top of the first page) with the
// document list selected; returns the row where the item table begins.
double print_header(PrintJob& job, double row);

}  // namespace invoices::laser
