// The exports of the receipts, display and local-output commands, for
// DRAVEK's table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace driver::receipts {

const std::vector<rt::ExportEntry>& receipts_exports();

}  // namespace driver::receipts
