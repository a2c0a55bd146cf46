// The exports of the register's set-up and operator units, for MOSTRAN's
// export table.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace mostran {

const std::vector<rt::ExportEntry>& setup_exports();

}  // namespace mostran
