// MOSTRAN's export table.
#include <vector>

#include "register/mostran.h"
#include "runtime/exports.h"

namespace {

std::vector<rt::ExportEntry> build_entries() {
  std::vector<rt::ExportEntry> entries = {
      {"MOSTRAN", mostran::MOSTRAN},
  };
  return entries;
}

}  // namespace

extern "C" const rt::ExportTable* mostran_exports() {
  static const std::vector<rt::ExportEntry> entries = build_entries();
  static const rt::ExportTable table{"MOSTRAN", entries.data(), entries.size()};
  return &table;
}
