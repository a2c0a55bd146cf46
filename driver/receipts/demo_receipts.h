// Demo fiscal receipts of three wine articles (PLU 101, 102, 103 at 0.11,
// 0.22, 0.33), each on one port opening and after the demo's question
// (demo_question.h; a refusal returns false and sends nothing). They never
// look at the results of the commands they send: a refused or unsent command
// does not stop them. A port that does not initialise stops a demo after the
// serial layer's box, with false. The operator password is the configured one.
//
//   FP550_FISKALNI_BON_TEST1()  entry dialog (UNESI_PODATKE; leaving it sends
//       nothing and returns NIL), nBrojac := 32, open, sell 00101..00103 at
//       the device's prices, pay with the mode and amount entered, optionally
//       read the status, close; boxes for the change or extra payment from
//       the status ("*") and from the cash payment's answer ("**"); the time
//   FP550_FISKALNI_BON_TEST2()  two receipts, each after nBrojac := 32: the
//       prices travel in the sale (0.19/0.29/0.39, then the old ones), paid
//       by the payment command without data
//   FP550_FISKALNI_BON_TEST3()  programs the three articles (VAT 20, 10, 20)
//       and sets their prices, one box after each command, then the receipt
//   FP550_FISKALNI_BON_ZAGLAVI()  no question: open and close at once, so
//       the device keeps an unpaid receipt for the recovery; false when the
//       port did not initialise (nothing sent), else true
#pragma once

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_FISKALNI_BON_TEST1(const rt::Args& args);
rt::Value FP550_FISKALNI_BON_TEST2(const rt::Args& args);
rt::Value FP550_FISKALNI_BON_TEST3(const rt::Args& args);
rt::Value FP550_FISKALNI_BON_ZAGLAVI(const rt::Args& args);

}  // namespace driver::receipts
