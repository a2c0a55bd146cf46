/*
 * Builds the clause lines of school-book subscription documents according to the buyer kind. A
 * pupil gets the contract number and guaranteeing school, a school gets a specification notice,
 * and a publisher gets an order with one line per reservation and their sum. Each line pairs a
 * font, set on some lines and empty on others, with its text. reservations_from turns a runtime
 * array into reservations, and signature_captions gives the signature row.
 */
#include "invoices/laser/clause_text.h"

#include "runtime/cp1250.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {
namespace {

// Reservation lines and the sum share this picture: grouped thousands, two decimals.
constexpr const char* kAmountPicture = "999,999,999,999.99";

// Only the year is used, written as four digits.
std::string year_text(const rt::Date& date) {
  int year = 0, month = 0, day = 0;
  date.to_ymd(year, month, day);
  return rt::str(year, 4);
}

std::string guarantor(const ClauseSource& s) {
  return rt::alltrim(s.guarantor_code) + " " + rt::alltrim(s.guarantor_name);
}

std::string subscription_line(const ClauseSource& s) {
  return "Po ugovoru za kupovinu školskih udžbenika na pretplatu za "_w + year_text(s.document_date) +
         " god. između Knjižare i Učenika škole, a na osnovu toga:"_w;
}

void publisher_lines(const ClauseSource& s, std::vector<ClauseLine>& lines) {
  lines.push_back({kClauseFont, subscription_line(s)});
  lines.push_back({"", "Po dogovoru za kupovinu školskih udžbenika na pretplatu imeđu Knjižare i Škola:"_w});
  // The sum adds the unrounded amounts and is formatted only once, at the end.
  double sum = 0;
  for (const Reservation& r : s.reservations) {
    lines.push_back({kReservationFont, reservation_line(r)});
    sum += r.amount;
  }
  lines.push_back({"", std::string(70, ' ') + "    ZBIR: " + rt::transform(sum, kAmountPicture) + " din."});
  lines.push_back({"", "dostavljamo vam ovu porudžbenicu sa specifikacijom knjiga koje od vas naručujemo."_w});
}

}  // namespace

std::vector<ClauseLine> clause_lines(const ClauseSource& s) {
  std::vector<ClauseLine> lines;
  // Any other buyer kind, including an empty one, gives no lines.
  if (s.buyer_kind == "UCENIK") {
    lines.push_back(
        {kClauseFont, "Po ugovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Učenik: Broj ugovora "_w +
                          rt::alltrim(s.contract)});
    lines.push_back(
        {"", "Po dogovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Škola: Škola "_w + guarantor(s)});
  } else if (s.buyer_kind == "SKOLA") {
    lines.push_back({kClauseFont, subscription_line(s)});
    lines.push_back(
        {"", "Po dogovoru za kupovinu školskih udžbenika na pretplatu između Knjižare i Škole: "_w + guarantor(s)});
    lines.push_back({"",
                     "dostavljamo Školi ovaj dokument kao Specifikaciju knjiga koje su naručene od strane "
                     "učenika, radi vašeg uvida u narudžbinu i vaše evidencije."_w});
  } else if (s.buyer_kind == "IZDAVAC") {
    publisher_lines(s, lines);
  }
  return lines;
}

std::string reservation_line(const Reservation& r) {
  // The quantity is rounded half away from zero to a whole number (2.5 gives 3). It is then
  // left-trimmed so that padr pads it on the right within eight columns.
  const std::string quantity = rt::ltrim(rt::str(rt::round_half_away(r.quantity, 0), 20, 0));
  return rt::padr(r.school_code, 9) + " " + rt::padr(r.school_name, 40) + " " + "Količina: "_w + rt::padr(quantity, 8) +
         " " + " = Iznos: " + rt::transform(r.amount, kAmountPicture);
}

std::vector<Reservation> reservations_from(const rt::Value& list) {
  std::vector<Reservation> out;
  // Anything but an array gives no reservations, and entries that are not arrays are skipped.
  if (!list.is_array()) return out;
  for (const rt::Value& entry : list.as_array()) {
    if (!entry.is_array()) continue;
    const rt::ValueList& e = entry.as_array();
    // Fields are read from position 1, never position 0. A missing or nil element gives an empty
    // text, or zero for the numbers.
    auto at = [&](size_t i) { return i < e.size() ? e[i] : rt::Value(); };
    auto text = [&](size_t i) { return at(i).is_nil() ? std::string() : rt::to_text(at(i)); };
    out.push_back(
        {.school_code = text(1), .school_name = text(2), .quantity = at(3).number_or(0), .amount = at(4).number_or(0)});
  }
  return out;
}

std::string signature_captions() {
  return "FAKTURISAO:" + std::string(50, ' ') + "OVERAVA:" + std::string(150, ' ') + "PRIMIO:";
}

}  // namespace invoices::laser
