// The VAT groups dialog: the nine groups' rates and active flags of KASA.INI
// [PDV], edited behind an in-dialog lock (no access code guards it).
//
// States: Locked (at open: rates and check boxes read-only) and Unlocked; the
// lock button toggles between them (OVLAS). Whichever way the dialog ends
// (exit button, Esc, the close box) both keys are written back, PDVgrupe
// first; there is no way to leave without the write-back.
#pragma once

#include <string>

#include "runtime/value.h"

namespace settings::vat {

// PDV_STOPE_GRUPE(): runs the dialog modally. No arguments, no result.
// Reads the host's button captions from `b_key`, `b_hlp`, `b_end`.
rt::Value PDV_STOPE_GRUPE(const rt::Args& args);

// OVLAS(): toggles the visible variable `lakcija`: false -> true with the
// information box "Otključano za izmene" (result true); true -> false with
// the error box "Zaključano za izmene" (result false); anything else: no
// change, no box, NIL.
rt::Value OVLAS(const rt::Args& args);

// HELLP(): the dialog's help text in a box to read, then the keyboard
// type-ahead is dropped. No result.
rt::Value HELLP(const rt::Args& args);

}  // namespace settings::vat
