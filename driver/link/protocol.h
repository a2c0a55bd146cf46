// One exchange with the fiscal device, and the answer split into the public
// answer variables (frame.h has the byte layouts).
//
// FP550_PROTOCOL(command, data, title, open-and-close), in order:
//   1. cFP_Odgovor := "" (public)
//   2. nBrojac advances (N_BROJAC; a missing or non-numeric one counts as 0)
//   3. the frame is built; data of more than 219 bytes is never sent: the
//      send-failure box, answer variables as for no answer, result false
//   4. open-and-close .T.: OTVORIPORT() (false: return false, the other answer
//      variables keep the last exchange's values), empty both buffers, send,
//      read once, ZATVORIPORT(); .F.: the same on the port the caller holds
//      open; any other value: nothing is sent or read. The read waits for
//      the answer as device_exchange.h says (500 ms at least; a device
//      still busy after 60 s: the still-busy box, no answer)
//   5. cFP_Odgovor := the read, trimmed of blanks; begun by SYN or NAK, it is
//      cleared of every SYN and NAK
//   6. FP550_ERRCOD(cFP_Odgovor): cFP_greska "OK" or "PRN" (no answer),
//      cDataString/aDataDEC, cStatusString/aStatusDEC
// Result: .T. when the whole frame went to the port. The device's answer, or
// its absence, never changes the result; nothing is retried.
#pragma once

#include "runtime/value.h"

namespace driver::link {

rt::Value FP550_PROTOCOL(const rt::Args& args);
// N_BROJAC(): nBrojac + 1, back to 32 outside 32..126; stored public and returned.
rt::Value N_BROJAC(const rt::Args& args);
// BROJBAJTOVA(data): length byte value, data bytes + 36.
rt::Value BROJBAJTOVA(const rt::Args& args);
// CEKSUM(text): the four check bytes.
rt::Value CEKSUM(const rt::Args& args);
// XXX(digit): value of one hex digit "0".."9", "A".."F"; anything else 0.
rt::Value XXX(const rt::Args& args);
// FP550_ERRCOD(answer, command, title): sets cFP_greska and splits; .T.
rt::Value FP550_ERRCOD(const rt::Args& args);
// DATA_STATUS_ODGOVORPRINTERA(answer, command): splits into the four data and
// status variables; NIL.
rt::Value DATA_STATUS_ODGOVORPRINTERA(const rt::Args& args);
// DATA_ODGOVORA_PRINTERA(answer, command): splits; returns cDataString.
rt::Value DATA_ODGOVORA_PRINTERA(const rt::Args& args);
// STATUS_ODGOVORA_PRINTERA(answer): splits; returns cStatusString.
rt::Value STATUS_ODGOVORA_PRINTERA(const rt::Args& args);
// FP550_ERROR(): does nothing; NIL.
rt::Value FP550_ERROR(const rt::Args& args);

}  // namespace driver::link
