// The VAT units' exports. DRAVEK and MOSTRAN both list these entries in their
// own export tables: one body of code, the same names in both libraries.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace settings::vat {

const std::vector<rt::ExportEntry>& vat_exports();

}  // namespace settings::vat
