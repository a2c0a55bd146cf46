// The invoice documents' exports.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace invoices::documents {

const std::vector<rt::ExportEntry>& documents_exports();

}  // namespace invoices::documents
