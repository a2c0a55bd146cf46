// The texts of the school-book contract clauses printed under a laser
// invoice's item table, the publisher's list of the schools' reservations,
// and the line of signature captions. Pure functions: contract_clauses.h
// prints them.
#pragma once

#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/value.h"

namespace invoices::laser {

inline constexpr const char* kClauseFont = "8.Arial Bold";
inline constexpr const char* kReservationFont = "8.Consolas Bold";

// One school's reservation of a publisher's order.
struct Reservation {
  std::string school_code;
  std::string school_name;
  double quantity = 0;
  double amount = 0;
};

// What the clauses are made of: the buyer kind ("UCENIK", "SKOLA",
// "IZDAVAC"), the pupil's contract and guarantor school from the pupil
// register, the document's date, and for a publisher the reservations.
struct ClauseSource {
  std::string buyer_kind;
  std::string contract;
  std::string guarantor_code;
  std::string guarantor_name;
  rt::Date document_date;
  std::vector<Reservation> reservations;
};

// A printed line and the font selected before it ("" keeps the font in
// force, so a font carries over to the lines after it).
struct ClauseLine {
  std::string font;
  std::string text;
};

// The clause lines for the buyer kind: two for a pupil, three for a school,
// for a publisher two, one per reservation, the sum line and the closing
// line; none for any other kind.
std::vector<ClauseLine> clause_lines(const ClauseSource& source);

// "code(9) name(40) Količina: qty(8)  = Iznos: amount(18)".
std::string reservation_line(const Reservation& r);

// The reservation list as the publisher documents keep it: an array of
// {school, code, name, quantity, amount}; anything else gives none.
std::vector<Reservation> reservations_from(const rt::Value& list);

// "FAKTURISAO:", 50 blanks, "OVERAVA:", 150 blanks, "PRIMIO:".
std::string signature_captions();

}  // namespace invoices::laser
