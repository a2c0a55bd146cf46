#include "driver/receipts/stuck_receipt.h"

#include "driver/link/device_exchange.h"
#include "driver/link/no_answer_box.h"
#include "driver/link/port.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "driver/receipts/paper.h"
#include "platform/base/boxes.h"
#include "runtime/exports.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

ReceiptClearing clear_receipt() {
  ReceiptClearing clearing;
  bool ok = link::open_model_port();
  base::EC_P();
  // Every frame must go out (the close's text result cannot tell an unsent
  // frame from an empty answer, its reply can).
  ok = open_receipt(rt::Args{}).sent && ok;
  ok = pay_rest().sent && ok;
  ok = pay_rest().sent && ok;
  clearing.close = close_receipt();
  clearing.all_sent = clearing.close.sent && ok;
  link::release_model_port();
  base::EC_K();
  return clearing;
}

bool clear_open_receipt() { return clear_receipt().all_sent; }

rt::Value FP550_IZBACI_FISKALNI(const rt::Args&) { return rt::Value(clear_open_receipt()); }

rt::Value FP550_OTKLONI_ZAGLAVU(const rt::Args&) {
  bool paper_after = link::model_in_use().paper_after_stuck_receipt;
  ReceiptClearing clearing = clear_receipt();
  bool ok = clearing.all_sent;
  if (paper_after) {
    ok = feed_paper("6", "1") && ok;
    ok = print_non_fiscal_receipt({"*** ZAGLAVA JE OTKLONJENA ***"}) && ok;
    ok = feed_paper("6", "1") && ok;
    ok = cut_paper() && ok;
  }
  // Every port opening reloads fp from ComPort.INI: the title shows the model
  // as it stands now.
  const std::string title = link::current_model();
  const link::Reply& close = clearing.close;
  if (!ok) {
    base::C__GRESKA("ZAGLAVA NIJE OTKLONJENA;Uređaj nije primio sve komande;Proverite vezu i pokušajte ponovo"_w,
                    title);
  } else if (!close.answered()) {
    // The close is what clears it: without its answer nothing says the
    // receipt was closed. (A refused open or rest payment is part of a
    // normal clearing.)
    link::no_answer_box("ZATVARANJE ISEČKA NIJE POTVRĐENO;Proverite printer i pokušajte ponovo"_w, title);
  } else if (rt::alltrim(close.data) == "F") {
    link::refusal_box("ZATVARANJE ISEČKA"_w, close, "ZAGLAVA NIJE OTKLONJENA"_w, title);
  } else {
    base::C__PROCITAJ("ZAGLAVA JE OTKLONJENA;FISKALNI ISEČAK ZATVOREN"_w, title, rt::Value(), "CB", "B");
  }
  return rt::Value();
}

}  // namespace driver::receipts
