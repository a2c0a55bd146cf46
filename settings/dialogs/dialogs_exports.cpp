#include "settings/dialogs/dialogs_exports.h"

#include "settings/dialogs/receipt_settings.h"
#include "settings/dialogs/sale_settings.h"

namespace settings::dialogs {

const std::vector<rt::ExportEntry>& dialogs_exports() {
  static const std::vector<rt::ExportEntry> entries = [] {
    // Printer and sale modes, then receipts, archives and links.
    std::vector<rt::ExportEntry> all = sale_exports();
    for (const rt::ExportEntry& e : receipt_exports()) all.push_back(e);
    return all;
  }();
  return entries;
}

}  // namespace settings::dialogs
