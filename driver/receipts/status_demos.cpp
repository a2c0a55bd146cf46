#include "driver/receipts/status_demos.h"

#include "driver/link/no_answer_box.h"
#include "driver/receipts/demo_question.h"
#include "driver/link/port.h"
#include "driver/receipts/fiscal_receipt.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "settings/store/operator_password.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"

namespace driver::receipts {

namespace {

// The numbers right-aligned under one another.
std::string amount(double n) { return rt::str(n, 13, 2); }

// Whether a status box begins with the line that tells the receipt's state.
enum class StateLine { None, Always, WhenOpen };

// The line that tells whether a fiscal or non-fiscal receipt is open, as the
// status answer's first field says.
std::string state_line(bool open) {
  return open ? "Fiskalni ili nefiskalni isečak je otvoren"_w : "Fiskalni/Nefiskalni isečci su zatvoreni"_w;
}

// aZbir := the status (FP550_SABERI_FISKALNI's value); its box when its
// frame went out, an error box instead when the device did not answer (no
// figures it never sent).
void show_status(StateLine state, std::vector<std::string> headings, const std::string& title) {
  TransactionStatus status = read_transaction_status();
  rt::vars::assign("aZbir", status.sent ? rt::Value::array({status.total, status.paid}) : rt::Value::array());
  if (!status.sent) return;
  if (!status.answered) {
    status_not_answered(title);
    return;
  }
  if (state == StateLine::Always || (state == StateLine::WhenOpen && status.open))
    headings.insert(headings.begin(), state_line(status.open));
  base::C__PROCITAJ(status_box_text(headings, status.total, status.paid), title);
}

}  // namespace

void status_not_answered(const std::string& title) {
  link::no_answer_box("STATUS ISEČKA NIJE PROČITAN"_w, title);
}

std::string status_box_text(const std::vector<std::string>& headings, double total, double paid) {
  std::vector<std::string> lines = headings;
  lines.push_back("Zbir fiskalnog isečka = "_w + amount(total));
  lines.push_back("Iznos uplate od kupca = " + amount(paid));
  lines.push_back("Razlika               = " + amount(rt::round_half_away(paid - total, 2)));
  return join_lines(lines);
}

rt::Value FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1(const rt::Args&) {
  if (!link::open_model_port()) return rt::Value();  // the serial layer has shown why
  rt::vars::assign("aZbir", FP550_SABERI_FISKALNI(rt::Args{}));
  show_status(StateLine::Always, {"Status zadnjeg fiskalnog isečka je:"_w}, "Status zadnjeg fiskalnog isečka"_w);
  link::release_model_port();
  return rt::Value();
}

rt::Value FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2(const rt::Args&) {
  if (!link::open_model_port()) return rt::Value();  // the serial layer has shown why
  FP550_OTVORI_FISKALNI(rt::Args{"1", settings::store::operator_password(), "1"});
  for (const char* code : {"00101", "00102", "00103"}) FP550_STAMPAJ_FISKALNI(rt::Args{"+", code, "1"});
  show_status(StateLine::None, {"Pre naplate fiskalnog isečka status je:"_w},
              "(1) Status fiskalnog isečka - PRE ZATVARANJA"_w);
  FP550_NAPLATI_FISKALNI(rt::Args{"P", "+", "5.00"});
  show_status(StateLine::None, {"Posle naplate fiskalnog isečka status je:"_w},
              "(2) Status fiskalnog isečka - PRE ZATVARANJA"_w);
  FP550_ZATVORI_FISKALNI(rt::Args{});
  show_status(StateLine::WhenOpen, {"Posle zatvaranja fiskalnog isečka status je:"_w},
              "(3) Status fiskalnog isečka - POSLE ZATVARANJA"_w);
  link::release_model_port();
  return rt::Value();
}

}  // namespace driver::receipts
