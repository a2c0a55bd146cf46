// The device's small service commands (beep, diagnostics, drawer, the
// fiscal-memory number and test) and the on-line checks. Each makes one
// exchange with the port opened and closed around it; a frame that was not
// sent gives the command's test-mode message (its code in decimal) and the
// failure result.
//
// On line: PRINTER_NA_LINIJI counts the device on line when it gave its
// fiscal-memory number; FP550_OK and DP35_OK when it answered at all (a
// frame that went out to a silent line is not on line).
#pragma once

#include <string>

#include "runtime/value.h"

namespace driver::service {

// " • " and "••• N I J E  N A  L I N I J I •••" (Windows-1250 bullets).
std::string no_memory_marker();
std::string not_on_line_marker();

// The fiscal-memory number from the data of a 0x5A answer: field 5, its two
// Cyrillic letters in Latin, then characters 3 to 8; "" without a field 5.
std::string fiscal_memory_number(const std::string& data);

rt::Value FP550_BEEP(const rt::Args& args);
rt::Value FP550_DIAGNOSTIKA(const rt::Args& args);
rt::Value FP550_FIOKA(const rt::Args& args);
// The number, "" when the frame was not sent or the answer holds none.
rt::Value FP550_IBFM(const rt::Args& args);
rt::Value FP550_IBFM_BROJ(const rt::Args& args);
// (kind): "T" the write test, anything else the read test; the outcome in a
// box; false only when the frame was not sent.
rt::Value FP550_TESTMEM(const rt::Args& args);
// (mode = 1): nBrojac := 32, PUBLIC broj_fiskalne_memorije; true when the
// device gave its number. Mode 1 boxes only when not on line, 2 both ways.
rt::Value PRINTER_NA_LINIJI(const rt::Args& args);
rt::Value FP_JAVISE(const rt::Args& args);
// (mode): beep 0x50 / ping 0x2D; true when the device answered. Mode 1 shows
// a box either way, anything else none.
rt::Value FP550_OK(const rt::Args& args);
rt::Value DP35_OK(const rt::Args& args);

}  // namespace driver::service
