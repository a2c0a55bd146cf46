#include "settings/settings_exports.h"

#include "settings/tini_file.h"
#include "settings/dialogs/dialogs_exports.h"
#include "settings/store/store_exports.h"
#include "settings/vat/vat_exports.h"

namespace settings {

const std::vector<rt::ExportEntry>& settings_exports() {
  static const std::vector<rt::ExportEntry> entries = [] {
    std::vector<rt::ExportEntry> all = {
        // The INI-file class and its wrappers.
        {"TINIFILE", &TINIFILE, ""},
        {"GETPRIVATEPROFILESECTIONNAMESA", &GETPRIVATEPROFILESECTIONNAMESA, "cnc"},
        {"GETPRIVATEPROFILESECTIONA", &GETPRIVATEPROFILESECTIONA, "xcnc"},
        {"GETPRIVATEPROFILESTRINGA", &GETPRIVATEPROFILESTRINGA, "xxxcnc"},
        {"GETPRIVATEPROFILEINTA", &GETPRIVATEPROFILEINTA, "xxnc"},
        {"WRITEPRIVATEPROFILESTRINGA", &WRITEPRIVATEPROFILESTRINGA, "xxxc"},
    };
    for (const auto* part : {&vat::vat_exports(), &store::store_exports(), &dialogs::dialogs_exports()})
      all.insert(all.end(), part->begin(), part->end());
    return all;
  }();
  return entries;
}

}  // namespace settings
