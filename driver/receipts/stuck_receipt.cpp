#include "driver/receipts/stuck_receipt.h"

#include "driver/link/device_exchange.h"
#include "driver/link/port.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "driver/receipts/paper.h"
#include "platform/base/boxes.h"
#include "runtime/exports.h"
#include "runtime/cp1250.h"

namespace driver::receipts {

bool clear_open_receipt() {
  bool ok = link::open_model_port();
  base::EC_P();
  // Every frame must go out (the close's text result cannot tell an unsent
  // frame from an empty answer, its reply can).
  ok = open_receipt(rt::Args{}).sent && ok;
  ok = pay_rest().sent && ok;
  ok = pay_rest().sent && ok;
  ok = close_receipt().sent && ok;
  link::release_model_port();
  base::EC_K();
  return ok;
}

rt::Value FP550_IZBACI_FISKALNI(const rt::Args&) { return rt::Value(clear_open_receipt()); }

rt::Value FP550_OTKLONI_ZAGLAVU(const rt::Args&) {
  bool paper_after = link::model_in_use().paper_after_stuck_receipt;
  bool ok = clear_open_receipt();
  if (paper_after) {
    ok = feed_paper("6", "1") && ok;
    ok = print_non_fiscal_receipt({"*** ZAGLAVA JE OTKLONJENA ***"}) && ok;
    ok = feed_paper("6", "1") && ok;
    ok = cut_paper() && ok;
  }
  // Every port opening reloads fp from ComPort.INI: the title shows the model
  // as it stands now.
  if (ok) {
    base::C__PROCITAJ("ZAGLAVA JE OTKLONJENA;FISKALNI ISEČAK ZATVOREN"_w, link::current_model(), rt::Value(), "CB",
                      "B");
  } else {
    base::C__GRESKA("ZAGLAVA NIJE OTKLONJENA;Uređaj nije primio sve komande;Proverite vezu i pokušajte ponovo"_w,
                    link::current_model());
  }
  return rt::Value();
}

}  // namespace driver::receipts
