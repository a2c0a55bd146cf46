// Fiscal receipt commands. The host opens the port (OTVORIPORT), then sends
// open, one sale per line, payment, optionally the status, and close, each as
// one exchange on that port, and closes the port (ZATVORIPORT). The device
// keeps the receipt's state:
//
//   no receipt --0x30--> open --0x34 per line--> lines sold
//     --0x35--> paid (change due, or the rest paid at once) --0x38--> closed
//
// A command whose frame was not sent returns its failure value ("", .F., 0 or
// {}); a missing or negative answer is no failure: the caller reads the
// answer variables. Nothing is retried.
//
// A sale's article code, quantity and price and a payment's amount go out
// with their blanks trimmed, and only in the device's number forms: another
// text is refused before any exchange with a box naming the field and what
// it holds (link/number_fields.h); the sale then returns .F., the payment 0,
// and lRet is .F.
#pragma once

#include "driver/link/device_exchange.h"
#include "runtime/value.h"

namespace driver::receipts {

// The exchanges of open (arguments as FP550_OTVORI_FISKALNI's), pay the rest
// and close, typed; open and close copy an answer of more than one byte to
// c_PODACI/c_STATUS as their exports do.
link::Reply open_receipt(const rt::Args& args);
link::Reply pay_rest();
link::Reply close_receipt();

// The fiscal-transaction status (0x4C "T") on the held port, typed, with the
// export's side effects (c_PODACI/c_STATUS, FiskalniNefiskalni). `answered`
// is false when the device sent no data: then the figures are none of its.
struct TransactionStatus {
  bool sent = false;
  bool answered = false;
  bool open = false;  // a fiscal receipt is open: the answer's first field is "1"
  double total = 0;   // receipt total, dinars
  double paid = 0;    // amount paid
};
TransactionStatus read_transaction_status();

rt::Value FP550_OTVORI_FISKALNI(const rt::Args& args);
rt::Value FP550_STAMPAJ_FISKALNI(const rt::Args& args);
rt::Value FP550_NAPLATI_FISKALNI(const rt::Args& args);
rt::Value FP550_DOPLATI_FISKALNI(const rt::Args& args);
rt::Value FP550_ZATVORI_FISKALNI(const rt::Args& args);
rt::Value FP550_SABERI_FISKALNI(const rt::Args& args);
rt::Value FP550_POSLEDNJI_BROJ_ISECKA(const rt::Args& args);
// Shows the number in a box; a read the device did not answer (or that
// brought no number) shows the no-answer box, a refused one the refusal box
// (link/no_answer_box.h) instead, a frame not sent nothing more than the
// serial layer's box.
rt::Value FP550_POSLEDNJI_BROJ_ISECKA_TEST(const rt::Args& args);

}  // namespace driver::receipts
