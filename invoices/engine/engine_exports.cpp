#include "invoices/engine/engine_exports.h"

#include "invoices/engine/report_callbacks.h"
#include "invoices/engine/report_manager.h"
#include "invoices/engine/report_options.h"

namespace invoices::engine {
namespace {

rt::Value FRREPORTMANAGER(const rt::Args&) { return manager_class(); }
rt::Value FRENGINEOPTIONS(const rt::Args&) { return option_class(OptionKind::Engine); }
rt::Value FRPRINTOPTIONS(const rt::Args&) { return option_class(OptionKind::Print); }
rt::Value FRPREVIEWOPTIONS(const rt::Args&) { return option_class(OptionKind::Preview); }
rt::Value FRREPORTOPTIONS(const rt::Args&) { return option_class(OptionKind::Report); }

}  // namespace

const std::vector<rt::ExportEntry>& engine_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"FRREPORTMANAGER", FRREPORTMANAGER, ""}, {"FRENGINEOPTIONS", FRENGINEOPTIONS, ""},
      {"FRPRINTOPTIONS", FRPRINTOPTIONS, ""},   {"FRPREVIEWOPTIONS", FRPREVIEWOPTIONS, ""},
      {"FRREPORTOPTIONS", FRREPORTOPTIONS, ""}, {"FNDBSTRUCT", FNDBSTRUCT, ""},
      {"CHECKDBELOADED", CHECKDBELOADED, "c"},  {"DONOTHING", DONOTHING, ""},
  };
  return entries;
}

}  // namespace invoices::engine
