// PELTIRA's export table.
#include <vector>

#include "invoices/documents/documents_exports.h"
#include "invoices/engine/engine_exports.h"
#include "invoices/laser/laser_exports.h"
#include "invoices/options/options_exports.h"
#include "invoices/schoolbooks/schoolbooks_exports.h"
#include "runtime/exports.h"

namespace {

// Concatenates the five export lists in a fixed order; a name present in two lists appears twice.
std::vector<rt::ExportEntry> build_entries() {
  std::vector<rt::ExportEntry> entries;
  for (const auto* part : {&invoices::engine::engine_exports(), &invoices::documents::documents_exports(),
                           &invoices::laser::laser_exports(), &invoices::options::options_exports(),
                           &invoices::schoolbooks::schoolbooks_exports()})
    entries.insert(entries.end(), part->begin(), part->end());
  return entries;
}

}  // namespace

// extern "C" keeps the function's name unmangled so it can be found by name.
extern "C" const rt::ExportTable* peltira_exports() {
  // Built once on the first call; table points into entries, so both live as statics for the rest
  // of the program.
  static const std::vector<rt::ExportEntry> entries = build_entries();
  static const rt::ExportTable table{"PELTIRA", entries.data(), entries.size()};
  return &table;
}
