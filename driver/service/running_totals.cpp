/*
 * Reads the device's running totals (cash balance, discounts, VAT groups, last daily report) and
 * turns each answer into a fixed-shape array of numbers. read_totals sends the kind's command
 * under the wait notice and parses the answer. The _MSG entries also print the values on a
 * non-fiscal receipt and show them in a box. The daily-report checks decide from the VAT total
 * whether the report was made. The arrays keep their length whether or not the read worked, so
 * callers can index them without checking size.
 */
#include "driver/service/running_totals.h"

#include <string>

#include "driver/link/no_answer_box.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "driver/service/answer_fields.h"
#include "driver/service/noticed_exchange.h"
#include "platform/base/boxes.h"
#include "platform/package/print_settings.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"

namespace driver::service {

namespace {

// The command byte, title and test-mode code of one kind of totals read.
struct TotalsCommand {
  char byte;
  std::string title;
  std::string code;
};

// LastReport, and any value outside the enum, fall through to the last-report command, so every
// path returns.
TotalsCommand command_of(TotalsKind kind) {
  switch (kind) {
    case TotalsKind::Balance:
      return {0x6E, "TRENUTNI-SALDO-KASE", "110"};
    case TotalsKind::Discounts:
      return {0x43, "TRENUTNO STANJE POPUSTA", "67"};
    case TotalsKind::TaxGroups:
      return {0x41, "TRENUTNO STANJE PO PDV STOPAMA", "65"};
    case TotalsKind::LastReport:
      break;
  }
  return {0x40, "ZADNJI DNEVNI IZVEŠTAJ"_w, "64"};
}

// Twenty stars, the same width the receipt's name line is padded to.
const std::string kSeparator(20, '*');

// The tax-group reads' arrays: a value per VAT group, then the day's total
// (TaxGroups) or the last report's number and date (LastReport).
using settings::vat::kGroupCount;
// Indices 0..kGroupCount-1 hold the groups, kAfterGroups holds the total or the report number, and
// kReportDate holds the report's date. With nine groups these are 9 and 10.
constexpr size_t kGroups = kGroupCount;
constexpr size_t kAfterGroups = kGroups;
constexpr size_t kReportDate = kAfterGroups + 1;

// The device gives amounts in hundredths: a field "12345" becomes 123.45, and an empty or missing
// field gives 0.
double amount(const std::string& data, int n) { return field_number(data, n) / 100; }

// Every totals answer begins with a number; a refusal ("F"), an empty first
// field or any other text there is no answer.
bool number_first(const std::string& data) {
  // Accepts an optional leading minus followed only by digits and dots: "-12.50" passes, while
  // "-", "F" and "" do not.
  std::string first = rt::alltrim(field(data, 1));
  size_t sign = !first.empty() && first[0] == '-' ? 1 : 0;
  if (first.size() == sign) return false;
  for (size_t i = sign; i < first.size(); ++i)
    if ((first[i] < '0' || first[i] > '9') && first[i] != '.') return false;
  return true;
}

// DDMMYY as a date of this century; the empty date when it is none.
rt::Date report_date(const std::string& ddmmyy) {
  if (ddmmyy.size() < 6) return rt::Date();
  // The caller's date settings are saved and restored, so parsing with century 2000 leaves no
  // trace. "050321" reads as 5 March 2021, and only the first six characters count.
  rt::DateSettings saved = rt::date_settings();
  rt::set_date_settings({"dd.mm.yy", 2000});
  rt::Date d = rt::ctod(ddmmyy.substr(0, 2) + "." + ddmmyy.substr(2, 2) + "." + ddmmyy.substr(4, 2));
  rt::set_date_settings(saved);
  return d;
}

rt::ValueList parse(TotalsKind kind, const std::string& data) {
  rt::ValueList v;
  switch (kind) {
    case TotalsKind::Balance: {
      // Fields are 1-based. Amounts sit in fields 1 to 4 and plain counts in fields 5 and 6. The
      // second amount is kept only on models that report it, and is 0 otherwise.
      bool second = link::model_in_use().balance_second_total;
      v = {amount(data, 1),       second ? amount(data, 2) : 0.0,
           amount(data, 3),       amount(data, 4),
           field_number(data, 5), field_number(data, 6)};
      break;
    }
    case TotalsKind::Discounts:
      v = {amount(data, 1), amount(data, 2), amount(data, 3), field_number(data, 4), field_number(data, 5)};
      break;
    // The device puts the total first and the array moves it after the groups, so group g is field
    // g+2 and index g.
    case TotalsKind::TaxGroups:
      for (int g = 0; g < kGroupCount; ++g) v.push_back(amount(data, g + 2));
      v.push_back(amount(data, 1));
      break;
    case TotalsKind::LastReport:
      for (int g = 0; g < kGroupCount; ++g) v.push_back(amount(data, g + 2));
      // Field 1 is the report number and field kGroupCount+2 is its date, after the groups.
      v.push_back(field_number(data, 1));
      v.push_back(report_date(field(data, kGroupCount + 2)));
      break;
  }
  return v;
}

// Zeros in the same shape that parse gives, so a frame that was not sent still yields an array of
// the usual length. The last report's date starts as today.
rt::ValueList starting_values(TotalsKind kind) {
  switch (kind) {
    case TotalsKind::Balance:
      return rt::ValueList(6, rt::Value(0));
    case TotalsKind::Discounts:
      return rt::ValueList(5, rt::Value(0));
    case TotalsKind::TaxGroups:
      return rt::ValueList(kAfterGroups + 1, rt::Value(0));
    case TotalsKind::LastReport:
      break;
  }
  rt::ValueList v(kAfterGroups + 1, rt::Value(0));
  v.push_back(rt::today());
  return v;
}

// PADL that never cuts digits: a longer text stays whole.
std::string pad_left(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// An index past the end, or a value that is not a number, reads as 0.
double num(const rt::ValueList& v, size_t i) { return i < v.size() ? v[i].number_or(0) : 0; }
std::string money(const rt::ValueList& v, size_t i, size_t width) {
  return pad_left(rt::num_text(num(v, i), 2), width);
}
std::string count(const rt::ValueList& v, size_t i) { return pad_left(rt::num_text(num(v, i), 0), 5); }

// "3-Đ:": a group's number and the Latin counterpart of its device letter.
std::string group_caption(size_t g) {
  return std::to_string(g) + "-" + settings::vat::latin_letter_of_group(static_cast<int>(g)) + ":";
}

std::string box_title(TotalsKind kind) {
  switch (kind) {
    case TotalsKind::Balance:
      return "TRENUTNI-SALDO-KASE: " + link::current_model();
    case TotalsKind::Discounts:
      return "TRENUTNI-SALDOPOPUSTA: " + link::current_model();
    case TotalsKind::TaxGroups:
      return "TRENUTNI-SALDO-PDV: " + link::current_model();
    case TotalsKind::LastReport:
      break;
  }
  return "ZADNJI DNEVNI IZVEŠTAJ: "_w + link::current_model();
}

// The tax-group summaries hold their values in privates of the call:
// nTax1..nTax9 with nTotal, or with nDnIz and dDate.
void keep_values(TotalsKind kind, const rt::ValueList& v) {
  // Only the two group kinds keep privates. The names are 1-based, so group 0 becomes nTax1.
  if (kind != TotalsKind::TaxGroups && kind != TotalsKind::LastReport) return;
  for (size_t g = 0; g < kGroups && g < v.size(); ++g) rt::vars::declare_private("nTax" + std::to_string(g + 1), v[g]);
  if (kind == TotalsKind::TaxGroups && v.size() > kAfterGroups) rt::vars::declare_private("nTotal", v[kAfterGroups]);
  if (kind == TotalsKind::LastReport && v.size() > kReportDate) {
    rt::vars::declare_private("nDnIz", v[kAfterGroups]);
    rt::vars::declare_private("dDate", v[kReportDate]);
  }
}

void show_summary(TotalsKind kind) {
  // Reads with tells set. The four-digit-year format is set right after and stays set, so the
  // report date and today print as dd.mm.yyyy.
  TotalsRead read = read_totals(kind, true);
  rt::set_date_format("dd.mm.yyyy");
  // An unanswered or refused read shows the unread box and prints nothing, so zeros are never
  // printed as totals.
  if (!read.answered) {
    link::unread_box(link::reading_of(read.reply, false), read.reply, "OČITAVANJE PODATAKA"_w,
                     "PODACI NISU PROČITANI;NIŠTA NIJE ODŠTAMPANO"_w, box_title(kind), "CB");
    return;
  }
  keep_values(kind, read.values);
  std::vector<std::string> lines = summary_lines(kind, read.values);
  // The notice covers only the receipt print and comes down before the box.
  base::EC_P();
  // The values are shown below whether or not the receipt printed; a receipt
  // that did not print has shown its box.
  (void)receipts::print_non_fiscal_receipt(lines);
  base::EC_K();
  std::string text;
  // Every line ends with ";", the separator the box splits lines on.
  for (const std::string& l : lines) text += l + ";";
  base::C__PROCITAJ(text, box_title(kind), {}, "CB", "R");
}

std::string text_var(const char* name) { return rt::vars::get(name).text_or(""); }

}  // namespace

// Values start as zeros, so a frame that was not sent returns them with answered false. A sent
// answer is parsed even when it is a refusal ("F" gives zeros), but answered stays false unless
// the first field is a number.
TotalsRead read_totals(TotalsKind kind, bool tells) {
  TotalsCommand c = command_of(kind);
  TotalsRead read;
  read.values = starting_values(kind);
  link::Reply reply = noticed_exchange(
      {.byte = c.byte, .title = c.title, .code = c.code, .keep_result = false, .tells_no_answer = tells}, "");
  read.reply = reply;
  if (!reply.sent) return read;
  read.values = parse(kind, reply.data);
  read.answered = reply.answered() && number_first(reply.data);
  return read;
}

std::vector<std::string> summary_lines(TotalsKind kind, const rt::ValueList& v) {
  std::vector<std::string> lines;
  // Heading: the firm name padded to 20, then the object and register from MAG and KAS.
  lines.push_back(rt::padr(rt::vars::get("P_NAZIV").text_or(""), 20));
  lines.push_back("Objekat: " + text_var("MAG") + " Kasa: " + text_var("KAS"));
  lines.push_back(kSeparator);
  switch (kind) {
    case TotalsKind::Balance:
      // SUM adds indices 0, 2 and 3; index 1 is neither printed nor added.
      lines.insert(lines.end(), {"TRENUTNI-SALDO-KASE", kSeparator, "GOT:" + money(v, 0, 16), "KAR:" + money(v, 2, 16),
                                 "ČEK:"_w + money(v, 3, 16), kSeparator,
                                 "SUM:" + pad_left(rt::num_text(num(v, 0) + num(v, 2) + num(v, 3), 2), 16), kSeparator,
                                 "Dnevni-Izvest.:" + count(v, 4), "sa ukupno FiIs:" + count(v, 5), kSeparator});
      break;
    case TotalsKind::Discounts:
      lines.insert(lines.end(), {"TRENUTNI-SALDOPOPUST", kSeparator, "PROMET:" + money(v, 0, 13),
                                 "POPUST:" + money(v, 1, 13), "NENAPL:" + money(v, 2, 13), kSeparator,
                                 "IZDATI    Fi.Is" + count(v, 3), "SVIIZDATI Fi.Is" + count(v, 4), kSeparator});
      break;
    case TotalsKind::TaxGroups:
      lines.insert(lines.end(), {"TRENUTNI-SALDO-PDV", kSeparator});
      for (size_t g = 0; g < kGroups; ++g) lines.push_back(group_caption(g) + money(v, g, 16));
      lines.insert(lines.end(), {kSeparator, "SUM:" + money(v, kAfterGroups, 16), kSeparator});
      break;
    case TotalsKind::LastReport: {
      // A missing entry, or one that is not a date, prints as the empty date.
      rt::Date date = v.size() > kReportDate && v[kReportDate].is_date() ? v[kReportDate].as_date() : rt::Date();
      lines.insert(lines.end(), {"ZADNJI ODSTAMPANI", "DNEVNI-IZVESTAJ" + count(v, kAfterGroups),
                                 "OD DATUMA " + rt::dtoc(date), kSeparator});
      // The last report gives no total, so the sum is built from the group amounts.
      double sum = 0;
      for (size_t g = 0; g < kGroups; ++g) {
        lines.push_back(group_caption(g) + money(v, g, 16));
        sum += num(v, g);
      }
      lines.insert(lines.end(), {kSeparator, "SUM:" + pad_left(rt::num_text(sum, 2), 16), kSeparator});
      break;
    }
  }
  // Footer: today's date and time, then the model and the operator from Op_Code.
  lines.push_back(rt::dtoc(rt::today()) + " " + rt::time_text());
  lines.push_back(link::current_model() + ": " + "Operater: " + text_var("Op_Code"));
  // The firm's web address closes the receipt, when the firm has one.
  if (std::string web = package::firm_web(); !web.empty()) lines.push_back(web);
  return lines;
}

// These entries return only the array; a failed read gives the starting values.
rt::Value FP550_DNEVNI_SALDO(const rt::Args&) { return rt::Value::array(read_totals(TotalsKind::Balance).values); }
rt::Value FP550_DNEVNI_POPUST(const rt::Args&) { return rt::Value::array(read_totals(TotalsKind::Discounts).values); }
rt::Value FP550_DNEVNI_PDV(const rt::Args&) { return rt::Value::array(read_totals(TotalsKind::TaxGroups).values); }
rt::Value FP550_ZADNJI_DNEVNI_IZVESTAJ(const rt::Args&) {
  return rt::Value::array(read_totals(TotalsKind::LastReport).values);
}

rt::Value FP550_DNEVNI_SALDO_MSG(const rt::Args&) {
  show_summary(TotalsKind::Balance);
  return rt::Value();
}
rt::Value FP550_DNEVNI_POPUST_MSG(const rt::Args&) {
  show_summary(TotalsKind::Discounts);
  return rt::Value();
}
rt::Value FP550_DNEVNI_PDV_MSG(const rt::Args&) {
  show_summary(TotalsKind::TaxGroups);
  return rt::Value();
}
rt::Value FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG(const rt::Args&) {
  show_summary(TotalsKind::LastReport);
  return rt::Value();
}

namespace {

// What the day's VAT total says of the daily report.
enum class DayState { ReportMade, SalesOpen, NoAnswer };

// A day's VAT total of zero counts as the daily report made and any other total as sales open. An
// unanswered or refused read is NoAnswer.
DayState day_state() {
  TotalsRead read = read_totals(TotalsKind::TaxGroups);
  if (!read.answered) return DayState::NoAnswer;
  return num(read.values, kAfterGroups) == 0 ? DayState::ReportMade : DayState::SalesOpen;
}

const std::string& no_answer_text() {
  static const std::string text =
      "STOP:FISKALNI PRINTER NIJE ODGOVORIO;___________________________________;"
      "NIJE MOGUĆE PROVERITI DA LI JE;ODŠTAMPAN DNEVNI IZVEŠTAJ."_w;
  return text;
}

}  // namespace

rt::Value FP550_DNEVNI_IZVESTAJ_PROVERI(const rt::Args& args) {
  // Boxes appear only when the argument is exactly 1 or missing; 0 or any other number checks
  // silently.
  bool boxes = args[0].number_or(1) == 1;
  DayState state = day_state();
  // Only ReportMade gives true; both other states give false.
  if (state == DayState::ReportMade) return rt::Value(true);
  if (boxes && state == DayState::NoAnswer)
    base::C__GRESKA(no_answer_text(), "NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ "_w + link::current_model(), {}, "CB");
  else if (boxes)
    base::C__GRESKA(
        "STOP:NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ;___________________________________;"
        "OVA OPERACIJA SE MOŽE IZVESTI SAMO ;POSLE ODŠTAMPANOG DNEVNOG IZVEŠTAJA;"
        "SA NULIRANJEM PRODAJE PO ARTIKLIMA,;I SA NULIRANJEM PRODAJE PO KASIRIMA."_w,
        "NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ "_w + link::current_model(), {}, "CB");
  return rt::Value(false);
}

rt::Value FP550_DNEVNI_IZVESTAJ_PROVERI_TEST(const rt::Args&) {
  // Shows a box in every state, the report-made one included.
  switch (day_state()) {
    case DayState::ReportMade:
      base::C__PORUKA("DNEVNI IZVEŠTAJ JE URAĐEN-ODŠTAMPAN;Fiskalni printer nije u modu prodaje"_w, "OK", {}, "CB");
      return rt::Value(true);
    case DayState::SalesOpen:
      base::C__GRESKA("DNEVNI IZVEŠTAJ NIJE URAĐEN-ODŠTAMPAN;Fiskalni printer je u modu za prodaju."_w, "STOP", {},
                      "CB");
      return rt::Value(false);
    case DayState::NoAnswer:
      base::C__GRESKA(no_answer_text(), "STOP", {}, "CB");
      return rt::Value(false);
  }
  // Reached only for a value outside the enum.
  return rt::Value(false);
}

}  // namespace driver::service
