// The settings dialogs' exports. DRAVEK and MOSTRAN both list these entries
// in their own export tables: one body of code, the same names in both.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace settings::dialogs {

const std::vector<rt::ExportEntry>& dialogs_exports();

}  // namespace settings::dialogs
