// The exports of the settings store (KASA.INI, its loading, KASA.DBF), for
// the settings units' list that DRAVEK and MOSTRAN both carry.
#pragma once

#include <vector>

#include "runtime/exports.h"

namespace settings::store {

const std::vector<rt::ExportEntry>& store_exports();

}  // namespace settings::store
