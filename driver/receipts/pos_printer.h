// LPT_POS_PRINTER(file): a receipt text file printed on a plain POS printer
// on the parallel port.
//
// In the data folder it writes x.bon, the tail that feeds and cuts the paper
// (CR LF "." five times, then CR LF ESC "m"), and lpt1_kasa.bon, the receipt
// as sent: the caller's text without blanks at either end, followed by the
// tail. It shows lpt1_kasa.bon in the text viewer and then, under the wait
// notice, copies those same bytes (built in memory, so a register sharing the
// folder cannot swap its receipt in) to the LPT1 device (printing/lpt_device.h).
//
// True when every step ran. A missing or unreadable receipt file, a file that
// cannot be written, or a printer that does not take the bytes: the error box
// "LPT1 matrični POS printer" / "STOP :: NEMA PRINTERA" and false; what was
// written so far stays, and nothing left by an earlier call is sent.
#pragma once

#include <string>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value LPT_POS_PRINTER(const rt::Args& args);

// The tail and the receipt as sent.
std::string pos_tail();
std::string pos_receipt(std::string_view text);

}  // namespace driver::receipts
