// PELTIRA's exports of the invoice options: the six one-key writers and the
// three option dialogs.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace invoices::options {

const std::vector<rt::ExportEntry>& options_exports();

}  // namespace invoices::options
