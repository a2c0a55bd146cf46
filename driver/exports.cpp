// DRAVEK's export table: the device commands and the settings units it shares
// with MOSTRAN.
#include <vector>

#include "driver/articles/articles_exports.h"
#include "driver/link/comport_settings.h"
#include "driver/link/link_exports.h"
#include "driver/receipts/receipts_exports.h"
#include "driver/service/service_exports.h"
#include "runtime/exports.h"
#include "settings/settings_exports.h"
#include "settings/store/comport_default.h"

namespace {

std::vector<rt::ExportEntry> build_entries() {
  std::vector<rt::ExportEntry> entries;
  for (const auto* part :
       {&driver::link::link_exports(), &driver::receipts::receipts_exports(), &driver::service::service_exports(),
        &driver::articles::articles_exports(), &settings::settings_exports()})
    entries.insert(entries.end(), part->begin(), part->end());
  return entries;
}

// What the settings units take from the driver: their start-up writes the
// default ComPort.INI through the link, which owns the model table that text
// must agree with.
void connect_settings() { settings::store::set_comport_ini_writer(&driver::link::write_default_comport_ini); }

}  // namespace

// The entry point: connects the settings units to the driver, then gives the
// table.
extern "C" const rt::ExportTable* dravek_exports() {
  connect_settings();
  static const std::vector<rt::ExportEntry> entries = build_entries();
  static const rt::ExportTable table{"DRAVEK", entries.data(), entries.size()};
  return &table;
}
