// MOSTRAN's export table: its file-named entry, the register's own exports
// and the settings units it shares with DRAVEK.
#include <vector>

#include "register/mostran.h"
#include "register/register_exports.h"
#include "register/setup/setup_exports.h"
#include "runtime/exports.h"
#include "settings/settings_exports.h"

namespace {

std::vector<rt::ExportEntry> build_entries() {
  using mostran::MOSTRAN;
  std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(MOSTRAN, "", "", "The library's file-named entry; does nothing"),
  };
  for (const auto* part : {&mostran::register_exports(), &mostran::setup_exports(), &settings::settings_exports()})
    entries.insert(entries.end(), part->begin(), part->end());
  return entries;
}

}  // namespace

extern "C" const rt::ExportTable* mostran_exports() {
  static const std::vector<rt::ExportEntry> entries = build_entries();
  static const rt::ExportTable table{"MOSTRAN", entries.data(), entries.size()};
  return &table;
}
