// The exports of the device's articles and operators, for DRAVEK's table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace driver::articles {

const std::vector<rt::ExportEntry>& articles_exports();

}  // namespace driver::articles
