/*
 * Builds once, then returns by reference, the settings units' export table: the INI-file class and
 * its profile wrappers, then the VAT, store and dialog units' entries, in that order.
 */
#include "settings/settings_exports.h"

#include "settings/tini_file.h"
#include "settings/dialogs/dialogs_exports.h"
#include "settings/store/store_exports.h"
#include "settings/vat/vat_exports.h"

namespace settings {

const std::vector<rt::ExportEntry>& settings_exports() {
  // Runs on the first call only; a function-local static is initialized once, even when several
  // threads make the first call at the same time.
  static const std::vector<rt::ExportEntry> entries = [] {
    std::vector<rt::ExportEntry> all = {
        // The INI-file class and its wrappers.
        KASA_EXPORT(TINIFILE, "", "", "The INI-file class TIniFile"),
        KASA_EXPORT(GETPRIVATEPROFILESECTIONNAMESA, "cnc", "buffer, size, file", "The section names of an INI file"),
        KASA_EXPORT(GETPRIVATEPROFILESECTIONA, "xcnc", "section, buffer, size, file",
                    "The keys and values of one INI section"),
        KASA_EXPORT(GETPRIVATEPROFILESTRINGA, "xxxcnc", "section, key, default, buffer, size, file",
                    "One INI value as a text"),
        KASA_EXPORT(GETPRIVATEPROFILEINTA, "xxnc", "section, key, default, file", "One INI value as a number"),
        KASA_EXPORT(WRITEPRIVATEPROFILESTRINGA, "xxxc", "section, key, value, file", "Writes one INI value"),
    };
    // Entries are appended as they are, with no check for repeated names.
    for (const auto* part : {&vat::vat_exports(), &store::store_exports(), &dialogs::dialogs_exports()})
      all.insert(all.end(), part->begin(), part->end());
    return all;
  }();
  return entries;
}

}  // namespace settings
