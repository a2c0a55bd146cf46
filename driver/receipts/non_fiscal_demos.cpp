/*
 * Builds the demo lines of non-fiscal receipts for a device model and prints them. The three
 * builders (short, long and articles) each pick a 30-column layout when the model's settings entry
 * asks for wide demo receipts, and a 20-column one otherwise, which includes a model that is not
 * found. FP550_NEFISKALNI_TEST asks its question, opens the model port, opens a non-fiscal
 * receipt, sends each line, closes the receipt, releases the port and shows the time taken.
 * FP550_NEFISKALNI_BON_TEST builds the articles receipt first, asks its question, then hands the
 * lines to print_non_fiscal_receipt.
 */
#include "driver/receipts/non_fiscal_demos.h"

#include "driver/link/device_models.h"
#include "driver/receipts/demo_question.h"
#include "driver/link/device_exchange.h"
#include "driver/link/port.h"
#include "driver/receipts/maker_texts.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

// The question shown before the text receipt. The static is built on the first call, so the
// returned reference stays valid.
const std::vector<std::string>& receipt_question() {
  static const std::vector<std::string> lines = {
      "ŠTAMPANJE NEFISKALNOG ISEČKA - SLOBODNOG TEKSTA"_w,
      " ",
      "Nefiskalni isečak - Bon, štampa se iz programa KASA iz više razloga:"_w,
      " - kada postoji potreba za izdavanjem privremenog računa kupcu;"_w,
      " - kada postoji potreba za izdavanjem reversa za robu uzetu na probu,",
      " - kada postoji potreba za ispisom posebnih korisničkih izveštaja i sl."_w,
      " ",
      "Ovaj test program štampa nefiskalni isečak iz postojećih DEMO podataka"_w,
      "koji su direktno upisani ovde u program i ne mogu se menjati, a što je"_w,
      "inače moguće iz programa KASA, iz koga se i sam KASA BLOK može da"_w,
      "štampa kao nefiskalni isečak radi davanja kupcu kao REVERSA za robu."_w,
      " ",
      "Takođe, nefiskalni bonovi se štampaju u restoranima kao privremeni"_w,
      "računi koji se ostavljaju gostu na stolu posle svake narudžbine, sve"_w,
      "dok mu se ne izda i odštampa finalni račun koji predstavlja zbir svih"_w,
      "privremenih računa i ujedno je fiskalni isečak."_w,
      " ",
      "Razlika izmedju fiskalnih i nefiskalnih isečaka - bonova je u tome,"_w,
      "što se iznos za plaćanje sa nefiskalnih bonova, a ni bilo koji drugi"_w,
      "podatak sa nefiskalnih bonova ne upisuje i pamti u fiskalnoj memoriji",
      "printera, ali se ceo nefiskalni bon štampa na rezervnoj traci."_w,
      " ",
      "ŠTAMPATE LI NEFISKALNI DEMO ISEČAK"_w,
  };
  return lines;
}

// The question shown before the articles receipt, held the same way as receipt_question's.
const std::vector<std::string>& articles_question() {
  static const std::vector<std::string> lines = {
      "ŠTAMPANJE NEFISKALNOG ISEČKA"_w,
      " ",
      "Štampa se nefiskalni isečak sa tri artikla:"_w,
      " ",
      "  101 VINO TAMJANIKA 1 kom x cena 0,11",
      "  102 VINO KABERNET  1 kom x cena 0,22",
      "  103 VINO BURGUNDAC 1 kom x cena 0,33",
      " ",
      " ",
      "Nefiskalni bonovi se štampaju u restoranima"_w,
      "kao privremeni računi koji se ostavljaju"_w,
      "gostu na stolu posle svake narudžbine, sve"_w,
      "dok mu se ne izda i odštampa finalni račun"_w,
      "koji predstavlja zbir svih privremenih računa"_w,
      "i ujedno je to i fiskalni isečak."_w,
      " ",
      "Razlika izmedju fiskalnih i nefiskalnih isečaka"_w,
      "odnosno bonova je u tome, što se nefiskalni bon"_w,
      "ne upisuje/pamti u fiskalnoj memoriji printera,",
      " ",
  };
  return lines;
}

// For example, the 20-byte maker name becomes 22 bytes with its two spaces, and padc fills the
// remaining 8 columns of a 30-column line with '*'.
std::string framed(std::string_view text, int width) { return rt::padc(" " + std::string(text) + " ", width, '*'); }

}  // namespace

// A model with no entry gets the narrow 20-column layout.
bool wide_receipt_model(const std::string& model) {
  const link::DeviceModel* m = link::find_device_model(model);
  return m != nullptr && settings::store::wide_demo_receipts(*m);
}

std::vector<std::string> short_demo_receipt(const std::string& model) {
  if (wide_receipt_model(model)) return {std::string(30, '-'), model, framed(kMakerWeb, 30), std::string(30, '-')};
  // The 19-byte web address plus one space fills the 20 columns.
  return {std::string(20, '-'), model, std::string(kMakerWeb) + " ", std::string(20, '-')};
}

std::vector<std::string> long_demo_receipt(const std::string& model) {
  if (wide_receipt_model(model)) {
    // One space and 29 dashes make a 30-column rule.
    std::string rule = " " + std::string(29, '-');
    return {rule,
            framed(kMakerName, 30),
            rule,
            rt::padc(kMakerWeb, 30),
            rt::padc(kMakerMail, 30),
            rt::padc(kMakerPhones, 30),
            std::string(30, ' '),
            "  VALMERIX - Programski paket ",
            "       za knjigovodstvo       ",
            "  FIRMI/RADNJI/USTANOVA/BIROA ",
            "   KNJIGOVODSTVENIH AGENCIJA  ",
            std::string(30, ' '),
            std::string(30, '-'),
            model};
  }
  // Lines 8 to 10 are 21 bytes; they go out as they are.
  return {std::string(20, '-'),    std::string(kMakerName),
          std::string(20, '-'),    std::string(kMakerWeb) + " ",
          std::string(kMakerMail), std::string(kMakerPhone),
          std::string(20, ' '),    "VALMERIX - Programski",
          "knjigovodstveni paket", "FIRME/RADNJE/USTANOVE",
          "SERVISI/AGENCIJE",      std::string(20, ' '),
          std::string(20, '-'),    model};
}

std::vector<std::string> articles_demo_receipt(const std::string& model) {
  if (wide_receipt_model(model)) {
    // Ten spaces and 20 stars make 30 columns, with the stars starting under the text that follows
    // the 10-column labels.
    std::string stars = std::string(10, ' ') + std::string(20, '*');
    return {"ADRESA:   " + std::string(kMakerWeb),
            "PROGRAM:  " + std::string(kMakerName),
            stars,
            "PRINTER:  " + model + " (red 30 slova)",
            stars,
            "Artikal:  00103 VINO BURGUNDAC",
            "          1 x 0,33 =     0,33",
            "Artikal:  00102 VINO KABERNET",
            "          1 x 0,22 =     0,22",
            "Artikal:  00101 VINO TAMJANIKA",
            "          1 x 0,11 =     0,11",
            stars,
            "RACUN:    SVEGA    =     0,66",
            stars};
  }
  std::string stars(20, '*');
  return {std::string(kMakerWeb),
          std::string(kMakerName),
          stars,
          model + " (red 20 slova)",
          stars,
          "00103 VINO BURGUNDAC",
          "1 x 0,33 =     0,33",
          "00102 VINO KABERNET",
          "1 x 0,22 =     0,22",
          "00101 VINO TAMJANIKA",
          "1 x 0,11 =     0,11",
          stars,
          "SVEGA    =     0,66",
          stars};
}

rt::Value FP550_NEFISKALNI_TEST(const rt::Args& args) {
  // The clock starts before the question, so the time shown also includes how long the user took
  // to answer.
  double start = clock_seconds();
  // An absent argument or 0 selects the short receipt; any other number selects the long one.
  bool short_receipt = args[0].number_or(0) == 0;
  // Declining the question returns .F. before anything is sent.
  if (!demo_question(receipt_question(), "NEFISKALNI ISEČAK-"_w)) return rt::Value(false);
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  // When the receipt does not open, the held port is still released before returning .F.
  if (!open_non_fiscal()) {
    link::release_model_port();
    return rt::Value(false);
  }
  // The port opening has reloaded fp from ComPort.INI.
  std::string model = link::current_model();
  for (const std::string& line : short_receipt ? short_demo_receipt(model) : long_demo_receipt(model))
    // Every line and the close go to the device even when one is refused;
    // the frame layer has shown each refusal.
    (void)print_non_fiscal_line(line);
  (void)close_non_fiscal();
  link::release_model_port();
  // The box title carries the tajmine variable as trimmed text.
  base::C_PORUKA("Vreme stampe = " + rt::num_text(elapsed_seconds_since(start), 2) + " sec.",
                 "TAJMING " + rt::alltrim(rt::to_text(rt::vars::get("tajmine"))));
  return rt::Value(true);
}

rt::Value FP550_NEFISKALNI_BON_TEST(const rt::Args&) {
  // The lines are built for the current model before the question is asked.
  std::vector<std::string> receipt = articles_demo_receipt(link::current_model());
  if (!demo_question(articles_question(), "NEFISKALNI ISEČAK-"_w)) return rt::Value(false);
  // The demo gives no result; a receipt that did not print has shown its box.
  (void)print_non_fiscal_receipt(receipt);
  // A NIL result, whatever print_non_fiscal_receipt reported.
  return rt::Value();
}

}  // namespace driver::receipts
