// Two small menu entries: a placeholder and the start of the package's
// accounting program.
#pragma once

#include "runtime/value.h"

namespace invoices::documents {

// PELTIRA_MENI(...): says the entry does not work. NIL.
rt::Value PELTIRA_MENI(const rt::Args& args);
// FAKTURE(): starts the accounting program NORVAK of the program folder with
// the arguments "F" and "Faktura" and waits for it; a missing program is
// shown in a box. The selected work area is kept. NIL.
rt::Value FAKTURE(const rt::Args& args);

}  // namespace invoices::documents
