// The exports of the fiscal-printer link, for DRAVEK's table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace driver::link {

const std::vector<rt::ExportEntry>& link_exports();

}  // namespace driver::link
