// Two small menu entries: a placeholder and the start of the package's
// accounting program.
#pragma once

#include "runtime/value.h"

namespace invoices::documents {

// PELTIRA_MENI(...): says the entry does not work. NIL.
rt::Value PELTIRA_MENI(const rt::Args& args);
// FAKTURE(): starts the accounting program with the arguments "F" and
// "Faktura" and waits for it: the program KASA_NORVAK names (a full path,
// or a program of the program folder), by default NORVAK (or NORVAK.EXE) of
// the program folder. A missing program, or one refused because another
// user could have put it there (platform/base/checked_program.h), is shown
// in a box. The selected work area is kept. NIL.
rt::Value FAKTURE(const rt::Args& args);

}  // namespace invoices::documents
