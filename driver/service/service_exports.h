// The exports of the device service operations and fiscal reports, for
// DRAVEK's table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace driver::service {

const std::vector<rt::ExportEntry>& service_exports();

}  // namespace driver::service
