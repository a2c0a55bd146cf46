// UNESI_PODATKE(): the entry dialog of the first demo receipt. Shows the
// receipt total 0.66 (protected) and takes the amount the customer handed
// over (default 0), the payment mode (one of P, C, D; default "P") and
// whether to take the change or extra payment from the device's status
// (D or N; default "D"). "Štampaj" (F1) returns {total, amount, mode, flag};
// "Izlaz" (Esc) or the close box returns {}.
#pragma once

#include "runtime/value.h"

namespace driver::receipts {

rt::Value UNESI_PODATKE(const rt::Args& args);

}  // namespace driver::receipts
