// The customer display: two lines of 20 characters on the fiscal device.
//
// Every command here opens and closes the port around its one exchange (so
// the caller must not hold the port open) and sends its text exactly as
// given: not cut, padded or converted (a caller that wants Cyrillic converts
// first with CO1251). A missing text takes the command's default; an empty
// text is sent as empty data. The result says only whether the frame went
// out; the device's answer is left in the answer variables.
//
//   FP550_DISPLAY_BRISI()        0x21  clear both lines
//   FP550_DISPLAY_GORE(text)     0x2F  upper line
//   FP550_DISPLAY_DOLE(text)     0x23  lower line
//   FP550_DISPLAY_FULL(text)     0x64  both lines (1-20 upper, 21-40 lower);
//                                      test-mode box "100" when not sent
//   FP550_DISPLAY_DATUM()        0x3F  the device shows its own date and time;
//                                      test-mode box "63" when not sent
//   the *_TEST demos             clear, then the command; NIL
//   FP550_ARTIKAL_DISPLAY(text)  nBrojac restarts (32, then N_BROJAC), clear,
//                                both lines; results dropped; NIL
//   RACUN_DISPLAY_PRINTERA(item) the 40-byte item text (below) through
//                                FP550_ARTIKAL_DISPLAY; the caller's selected
//                                work area is selected again on return; NIL
//
// Item text of {code, name, unit, quantity, price, value}: name in 20 bytes,
// unit in 3, a blank, quantity in 7, a blank, price in 8; each field filled
// with blanks on the right or cut. Code and value take no part. A number
// element shows in its text form ("2.50"); a missing element is empty.
#pragma once

#include <string>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_DISPLAY_BRISI(const rt::Args& args);
rt::Value FP550_DISPLAY_GORE(const rt::Args& args);
rt::Value FP550_DISPLAY_DOLE(const rt::Args& args);
rt::Value FP550_DISPLAY_FULL(const rt::Args& args);
rt::Value FP550_DISPLAY_DATUM(const rt::Args& args);
rt::Value FP550_DISPLAY_GORE_TEST(const rt::Args& args);
rt::Value FP550_DISPLAY_DOLE_TEST(const rt::Args& args);
rt::Value FP550_DISPLAY_FULL_TEST(const rt::Args& args);
rt::Value FP550_DISPLAY_DATUM_TEST(const rt::Args& args);
rt::Value FP550_ARTIKAL_DISPLAY(const rt::Args& args);
rt::Value RACUN_DISPLAY_PRINTERA(const rt::Args& args);

// The 40-byte item text of an item array.
std::string item_display_text(const rt::Value& item);

}  // namespace driver::receipts
