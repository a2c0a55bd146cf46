// The exports of the settings units. DRAVEK and MOSTRAN both list every entry
// in their own export tables: one body of code, two tables.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace settings {

const std::vector<rt::ExportEntry>& settings_exports();

}  // namespace settings
