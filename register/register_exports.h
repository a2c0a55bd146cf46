// The register's own exports (table names, database check and forming,
// table creators, index builders, period deletion), for MOSTRAN's table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace mostran {

const std::vector<rt::ExportEntry>& register_exports();

}  // namespace mostran
