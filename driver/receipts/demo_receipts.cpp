/*
 * Runs the demo receipts. Each TEST demo asks its question, opens the model's port once, drives
 * the receipt exports of fiscal_receipt.cpp through run(), releases the port and shows the time
 * taken. Timing passes through the named variables vreme1 to vreme3, so start_timing must run
 * before stop_timing. TEST1 and TEST2 also set the public nBrojac to 32 before each port opening.
 * The article table feeds all three TEST demos, and each one picks the code and price fields it
 * needs.
 */
#include "driver/receipts/demo_receipts.h"

#include <string>
#include <vector>

#include "driver/receipts/article_commands.h"
#include "driver/receipts/demo_question.h"
#include "driver/link/device_exchange.h"
#include "driver/link/port.h"
#include "driver/receipts/entry_dialog.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/status_demos.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "settings/store/operator_password.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

// One row per demo article. TEST1 uses long_code, TEST2 uses code with price or raised_price, and
// TEST3 uses code, price, name and vat_rate to program the article.
struct DemoArticle {
  const char* long_code;  // as TEST1 sells it
  const char* code;       // as TEST2 and TEST3 send it
  const char* name;
  const char* price;
  const char* raised_price;  // TEST2's first receipt
  int vat_rate;
};

constexpr DemoArticle kArticles[] = {
    {"00101", "101", "VINO TAMJANIKA", "0.11", "0.19", 20},
    {"00102", "102", "VINO KABERNET", "0.22", "0.29", 10},
    {"00103", "103", "VINO BURGUNDAC", "0.33", "0.39", 20},
};

// Built once on the first call and returned by reference; the demos append the model code to it
// for the question's title.
const std::string& receipt_title() {
  static const std::string title = "FISKALNI ISEČAK-"_w;
  return title;
}

const std::vector<std::string>& test1_question() {
  static const std::vector<std::string> lines = {
      "Štampa se fiskalni isečak sa tri artikla:"_w,
      " ",
      "  101 VINO TAMJANIKA 1 kom x cena 0,11",
      "  102 VINO KABERNET  1 kom x cena 0,22",
      "  103 VINO BURGUNDAC 1 kom x cena 0,33",
      " ",
      "Ako bilo koji od ovih artikala nije upisan",
      "u Fiskalni Printer on neće biti štampan na"_w,
      "fiskalnom isečku."_w,
      " ",
      "Upis u Fiskalni Printer je iz operacije:",
      "  Artikli - Upiši u FP tri test artikla"_w,
      " ",
      "Iznos uplate kupca upisuje se iz operacije",
      "  Kupac dao na kasi iznos od",
  };
  return lines;
}

const std::vector<std::string>& test2_question() {
  static const std::vector<std::string> lines = {
      "Štampa se fiskalni isečak sa ista tri artikla:"_w,
      "ali im se sada iz komande za štampu šalju druge"_w,
      "cene, koje se prvo upisuju u FP pa se fiskalni",
      "isečak štampa sa tim cenama:"_w,
      " ",
      "  101 VINO TAMJANIKA 1 kom x cena 0,19",
      "  102 VINO KABERNET  1 kom x cena 0,29",
      "  103 VINO BURGUNDAC 1 kom x cena 0,39",
      " ",
      "Pose toga se štampa novi fiskalni isečak kojim"_w,
      "se cene na isti način vraćaju na stare cene"_w,
      " ",
      "Ako bilo koji od ovih artikala nije upisan",
      "u Fiskalni Printer on neće biti štampan na"_w,
      "fiskalnom isečku."_w,
      " ",
      "Operacija ne radi na FP550, DP55, DP35 ",
      std::string(38, '_') + " ",
  };
  return lines;
}

const std::vector<std::string>& test3_question() {
  static const std::vector<std::string> lines = {
      "Štampa se fiskalni isečak sa tri artikla:"_w,
      " ",
      "  101 VINO TAMJANIKA 1 kom x cena 0,11",
      "  102 VINO KABERNET  1 kom x cena 0,22",
      "  103 VINO BURGUNDAC 1 kom x cena 0,33",
      " ",
      "Ako bilo koji od ovih artikala nije upisan",
      "u Fiskalni Printer, on će prvo biti upisan"_w,
      "u Fiskalni Printer a zatim će biti štampan"_w,
      "na fiskalnom isečku."_w,
      "Ako je bilo koji od ovih artikala upisan u",
      "Fiskalni printer, biće mu prvo promenjena"_w,
      "cena na ovu cenu u Fiskalnom printeru, pa",
      "će se štampati na fiskalnom isečku."_w,
      " ",
      "Ovaj način ne zahteva postojanje artikala"_w,
      "u Fiskalnom Printeru, i često se koristi u"_w,
      "velikim marketima, gde se ista roba u kasu",
      "stalno unosi pod novim šiframa, nazivima i"_w,
      "barkodovima, zavisno od kog dobavljača je"_w,
      "nabavljena (a firma ne sprovodi precizno",
      "evidentiranje zbog obima/složenosti posla)"_w,
      " ",
  };
  return lines;
}

// Calls an export directly with the given arguments. With no arguments the export sees an empty
// Args and falls back to its own defaults.
rt::Value run(rt::ExportFn fn, rt::Args args = {}) { return fn(args); }

// Sends the open command with explicit fields, giving the frame "1;<operator password>,1".
void open_receipt_with_operator() {
  run(&FP550_OTVORI_FISKALNI, {rt::Value("1"), rt::Value(settings::store::operator_password()), rt::Value("1")});
}

// vreme1 at the start; vreme2 and vreme3 (the seconds it took) at the end.
void start_timing() { rt::vars::assign("vreme1", clock_seconds()); }
// If vreme1 holds no number, the start falls back to the current reading, so the time taken comes
// out near 0. vreme2 holds the end reading and vreme3 holds the seconds taken.
double stop_timing() {
  double start = rt::vars::get("vreme1").number_or(clock_seconds());
  rt::vars::assign("vreme2", clock_seconds());
  double took = elapsed_seconds_since(start);
  rt::vars::assign("vreme3", took);
  return took;
}

void show_timing(double took, const std::string& title) { base::C_PORUKA("vreme = " + rt::num_text(took), title); }

std::string amount_text(double amount) { return rt::alltrim(rt::str(amount)); }

// The sign picks the box. A positive amount is change for the customer, a negative one is what the
// customer still owes, and 0 shows nothing. stars tells the status-based box ("*") from the
// payment-answer box ("**").
void show_difference(double amount, const char* stars) {
  if (amount > 0) {
    base::C__PROCITAJ(std::string(stars) + " KUSUR ZA KUPCA;" + amount_text(amount) + " Din.", "KUSUR", rt::Value(-1),
                      "A", "R");
  } else if (amount < 0) {
    base::C__PROCITAJ(std::string(stars) + " DOPLATA KUPCA;" + amount_text(amount) + " Din.", "DOPLATA", rt::Value(-1),
                      "A", "B");
  }
}

}  // namespace

rt::Value FP550_FISKALNI_BON_TEST1(const rt::Args&) {
  // A refusal returns false before the dialog is shown.
  if (!demo_question(test1_question(), receipt_title())) return rt::Value(false);
  rt::Value entry = UNESI_PODATKE(rt::Args{});
  // The dialog returns {} when it is left, which sends nothing and returns NIL; a printed form
  // gives {total, paid, mode, flag}.
  if (!entry.is_array() || entry.as_array().size() < 4) return rt::Value();
  const rt::ValueList& e = entry.as_array();
  double paid = e[1].number_or(0);
  std::string mode = e[2].text_or("");
  std::string take_difference = e[3].text_or("");
  double difference = 0;
  double change = 0;
  bool status_unanswered = false;

  start_timing();
  rt::vars::set_public("nBrojac", rt::Value(32));
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  open_receipt_with_operator();
  for (const DemoArticle& a : kArticles)
    run(&FP550_STAMPAJ_FISKALNI, {rt::Value("+"), rt::Value(a.long_code), rt::Value("1")});
  // The amount goes out with two decimals, so an entry of 2 is sent as "2.00", as in "C+2.00".
  rt::Value amount(rt::num_text(paid, 2));
  if (rt::contained_in(mode, "C")) run(&FP550_NAPLATI_FISKALNI, {rt::Value("C"), rt::Value("+"), amount});
  if (rt::contained_in(mode, "D")) run(&FP550_NAPLATI_FISKALNI, {rt::Value("D"), rt::Value("+"), amount});
  // Only the cash payment's answer is kept. For example, "R+34" gives 0.34 change and "D+16" gives
  // -0.16 after the rest is paid. Cheque and card answers are ignored, so they never get a "**"
  // box.
  if (rt::contained_in(mode, "P"))
    change = run(&FP550_NAPLATI_FISKALNI, {rt::Value("P"), rt::Value("+"), amount}).number_or(0);
  // The status is read only when the flag chosen in the dialog is D, and the read happens before
  // close. For example, a total of 0.66 against 1.00 paid gives a difference of 0.34.
  if (rt::contained_in(take_difference, "D")) {
    // A status whose frame was not sent gives no difference; one the device
    // did not answer is said after the receipt, not shown as a difference of 0.
    TransactionStatus status = read_transaction_status();
    status_unanswered = status.sent && !status.answered;
    if (status.answered) difference = status.paid - status.total;
  }
  run(&FP550_ZATVORI_FISKALNI);
  link::release_model_port();

  // The timing stops after the port is released, so the boxes below do not count toward the time
  // shown.
  double took = stop_timing();
  if (status_unanswered) status_not_answered("STATUS FISKALNOG ISEČKA"_w);
  // Rounded to hundredths, because the difference of two amounts in dinars can carry binary
  // fractions.
  show_difference(rt::round_half_away(difference, 2), "*");
  show_difference(change, "**");
  show_timing(took, "END");
  return rt::Value();
}

rt::Value FP550_FISKALNI_BON_TEST2(const rt::Args&) {
  // Asks the same question demo_question would. It also keeps the joined text in wTxt and the
  // button number in qq.
  std::string title = receipt_title() + link::current_model();
  rt::vars::assign("wTxt", join_lines(test2_question()));
  int answer = base::ALERTBOX(join_lines(test2_question()), {"  DA  ", "  NE  "}, title, "", "R");
  rt::vars::assign("qq", answer);
  if (answer != 1) return rt::Value(false);
  // The first pass sends the raised prices (0.19, 0.29, 0.39) and the second pass sends the
  // original ones back. Each pass is a full receipt on its own port opening.
  for (bool raised : {true, false}) {
    start_timing();
    rt::vars::set_public("nBrojac", rt::Value(32));
    if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
    // With no arguments, the open frame falls back to "1", the operator password and "1".
    run(&FP550_OTVORI_FISKALNI);
    for (const DemoArticle& a : kArticles)
      run(&FP550_STAMPAJ_FISKALNI,
          {rt::Value("+"), rt::Value(a.code), rt::Value("1"), rt::Value(raised ? a.raised_price : a.price)});
    // No payment data is sent, so the payment frame goes out empty.
    run(&FP550_NAPLATI_FISKALNI);
    run(&FP550_ZATVORI_FISKALNI);
    link::release_model_port();
    show_timing(stop_timing(), "* END *");
  }
  return rt::Value();
}

rt::Value FP550_FISKALNI_BON_TEST3(const rt::Args&) {
  if (!demo_question(test3_question(), receipt_title())) return rt::Value(false);
  start_timing();
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  // The device's answer is not checked, so an article that fails to program still gets its price
  // set and is still sold.
  for (const DemoArticle& a : kArticles) {
    run(&FP550_ART_UPISI,
        {rt::Value(""), rt::Value(a.code), rt::Value(a.price), rt::Value(a.name), rt::Value(a.vat_rate)});
    base::C__PORUKA(std::string("UPISAN ARTIKAL ") + a.code);
  }
  // Sets the same prices again, which only matters for an article that already had a different
  // price on the device.
  for (const DemoArticle& a : kArticles) {
    run(&FP550_ART_CENA, {rt::Value(a.code), rt::Value(a.price)});
    base::C__PORUKA(std::string("PROMENA CENE KOD ") + a.code);
  }
  open_receipt_with_operator();
  for (const DemoArticle& a : kArticles)
    run(&FP550_STAMPAJ_FISKALNI, {rt::Value("+"), rt::Value(a.code), rt::Value("1")});
  run(&FP550_NAPLATI_FISKALNI);
  run(&FP550_ZATVORI_FISKALNI);
  link::release_model_port();
  show_timing(stop_timing(), "END");
  return rt::Value();
}

rt::Value FP550_FISKALNI_BON_ZAGLAVI(const rt::Args&) {
  // Both variables are cleared first, so a port that does not initialise leaves them empty instead
  // of holding the previous run's numbers.
  rt::vars::assign("cBroj1", "");
  rt::vars::assign("cBroj2", "");
  bool open = link::open_model_port();
  rt::vars::assign("qq", open);
  if (!open) return rt::Value(false);
  // Keeps what the open and close exports return: the device's data, "*" for a short answer, or ""
  // when the frame was not sent.
  rt::vars::assign("cBroj1", run(&FP550_OTVORI_FISKALNI,
                                 {rt::Value("1"), rt::Value(settings::store::operator_password()), rt::Value("1")}));
  rt::vars::assign("cBroj2", run(&FP550_ZATVORI_FISKALNI));
  link::release_model_port();
  return rt::Value(true);
}

}  // namespace driver::receipts
