/*
 * Lists the exports of the report-engine interface. Five class functions each return a class
 * object: the report manager's class, or the option class for one OptionKind. Three are callbacks
 * from report_callbacks that the engine calls by name. engine_exports builds the list once and
 * returns the same list each time.
 */
#include "invoices/engine/engine_exports.h"

#include "invoices/engine/report_callbacks.h"
#include "invoices/engine/report_manager.h"
#include "invoices/engine/report_options.h"

namespace invoices::engine {
namespace {

// Takes no arguments. The four option exports share option_class and differ only in the kind they
// pass.
rt::Value FRREPORTMANAGER(const rt::Args&) { return manager_class(); }
rt::Value FRENGINEOPTIONS(const rt::Args&) { return option_class(OptionKind::Engine); }
rt::Value FRPRINTOPTIONS(const rt::Args&) { return option_class(OptionKind::Print); }
rt::Value FRPREVIEWOPTIONS(const rt::Args&) { return option_class(OptionKind::Preview); }
rt::Value FRREPORTOPTIONS(const rt::Args&) { return option_class(OptionKind::Report); }

}  // namespace

const std::vector<rt::ExportEntry>& engine_exports() {
  // Built on first call as a function-local static and never changed afterwards.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(FRREPORTMANAGER, "", "", "The report-manager class"),
      KASA_EXPORT(FRENGINEOPTIONS, "", "", "The engine-options class"),
      KASA_EXPORT(FRPRINTOPTIONS, "", "", "The print-options class"),
      KASA_EXPORT(FRPREVIEWOPTIONS, "", "", "The preview-options class"),
      KASA_EXPORT(FRREPORTOPTIONS, "", "", "The report-options class"),
      KASA_EXPORT(FNDBSTRUCT, "", "", "The structure of the selected table as one text"),
      KASA_EXPORT(CHECKDBELOADED, "c", "database engine", "Whether a table driver of that name is loaded"),
      KASA_EXPORT(DONOTHING, "", "", "Does nothing"),
  };
  return entries;
}

}  // namespace invoices::engine
