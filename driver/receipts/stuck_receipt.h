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
// step runs whatever the one before did. The box "ZAGLAVA JE OTKLONJENA" /
// "FISKALNI ISEČAK ZATVOREN" (titled with the model code) only when every
// step went out; otherwise an error box with the same title. NIL.
#pragma once

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_IZBACI_FISKALNI(const rt::Args& args);
rt::Value FP550_OTKLONI_ZAGLAVU(const rt::Args& args);

[[nodiscard]] bool clear_open_receipt();

}  // namespace driver::receipts
