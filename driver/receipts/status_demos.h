// What the device reports as the status of the fiscal transaction: receipt
// total, amount paid and their difference (paid minus total), in a box. Each
// demo holds the port from its own OTVORIPORT to its ZATVORIPORT and asks
// nothing; a status whose frame was not sent shows no box, one the device did
// not answer an error box (never figures of 0.00), and a port that does not
// initialise ends the demo after the serial layer's box. NIL.
//
// FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1(): two status frames, the second
// answer shown, its first line saying whether a receipt is open (the
// answer's first field), not taking it for closed.
// FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2(): a receipt of the three demo
// articles paid with 5.00 in cash, the status shown before payment, after
// payment and after the close; the last box says so when the receipt is
// still open. The boxes are modal: the device waits with the receipt open
// while the first two stand.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1(const rt::Args& args);
rt::Value FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2(const rt::Args& args);

// The error box for a status the device did not answer, titled `title`.
void status_not_answered(const std::string& title);

// The box text for heading lines and a status {total, paid}.
std::string status_box_text(const std::vector<std::string>& headings, double total, double paid);

}  // namespace driver::receipts
