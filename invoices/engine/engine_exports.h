// The report-engine interface's exports: the class functions of the report
// manager and its option classes, and the engine's callbacks.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace invoices::engine {

const std::vector<rt::ExportEntry>& engine_exports();

}  // namespace invoices::engine
