// Laser printing's exports.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace invoices::laser {

const std::vector<rt::ExportEntry>& laser_exports();

}  // namespace invoices::laser
