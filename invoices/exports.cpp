// PELTIRA's export table.
#include <vector>

#include "runtime/exports.h"

namespace {

std::vector<rt::ExportEntry> build_entries() { return {}; }

}  // namespace

extern "C" const rt::ExportTable* peltira_exports() {
  static const std::vector<rt::ExportEntry> entries = build_entries();
  static const rt::ExportTable table{"PELTIRA", entries.data(), entries.size()};
  return &table;
}
