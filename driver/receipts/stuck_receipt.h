// Clearing a fiscal receipt that stayed open in the device.
//
// FP550_IZBACI_FISKALNI(): on one port opening of its own, with the wait
// notice up, always the same four frames whatever the device answers: open
// (default operator data), pay the rest, pay the rest again, close. True only
// when the port initialised and all four frames went out; the frames are sent
// in every case.
//
// FP550_OTKLONI_ZAGLAVU(): that sequence; except on the DP35 register, then a
// feed of 6,1, the one-line non-fiscal receipt "*** ZAGLAVA JE OTKLONJENA ***",
// a feed of 6,1 and a cut, each opening and closing the port itself. Every
// step runs whatever the one before did. Then one box, titled with the model
// code:
//   a step did not go out       -> error box "ZAGLAVA NIJE OTKLONJENA"
//   the close was not answered  -> the no-answer box (nothing says the
//                                  receipt was closed)
//   the close was refused ("F") -> the refusal box with its status
//   else                        -> "ZAGLAVA JE OTKLONJENA" /
//                                  "FISKALNI ISEČAK ZATVOREN"
// A refused open or rest payment is part of a normal clearing (no receipt
// was open, or nothing was owed). NIL.
#pragma once

#include "driver/link/device_exchange.h"
#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_IZBACI_FISKALNI(const rt::Args& args);
rt::Value FP550_OTKLONI_ZAGLAVU(const rt::Args& args);

struct ReceiptClearing {
  bool all_sent = false;  // the port initialised and all four frames went out
  link::Reply close;      // the close's
};
// The four frames of the clearing on one port opening, under the wait notice.
ReceiptClearing clear_receipt();
[[nodiscard]] bool clear_open_receipt();

}  // namespace driver::receipts
