// The change of cashier or waiter: a number 5 to 20 names a record of
// USER.CFG, the package's operator table in the program folder (read only,
// opened shared); its operator becomes the current one in USER.TMP. No code
// is asked: choosing the number is enough.
#pragma once

#include "runtime/value.h"

namespace mostran::setup {

// PROMENA_KASIRA(): asks the number; nothing entered changes nothing. A
// number outside 5-20, or one with no record in USER.CFG, gets the range box
// and changes nothing. USER.CFG missing or busy: its box, USER.TMP kept.
// Then the operator and title are rebuilt (XKONOBAR in restaurant mode, else
// XKASIR). Returns NIL.
rt::Value PROMENA_KASIRA(const rt::Args& args);

}  // namespace mostran::setup
