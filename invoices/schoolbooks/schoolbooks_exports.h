// PELTIRA's exports of the school-book documents.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace invoices::schoolbooks {

const std::vector<rt::ExportEntry>& schoolbooks_exports();

}  // namespace invoices::schoolbooks
