#include "settings/settings_exports.h"

#include "settings/tini_file.h"

namespace settings {

const std::vector<rt::ExportEntry>& settings_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // The INI-file class and its wrappers.
      {"TINIFILE", &TINIFILE},
      {"GETPRIVATEPROFILESECTIONNAMESA", &GETPRIVATEPROFILESECTIONNAMESA},
      {"GETPRIVATEPROFILESECTIONA", &GETPRIVATEPROFILESECTIONA},
      {"GETPRIVATEPROFILESTRINGA", &GETPRIVATEPROFILESTRINGA},
      {"GETPRIVATEPROFILEINTA", &GETPRIVATEPROFILEINTA},
      {"WRITEPRIVATEPROFILESTRINGA", &WRITEPRIVATEPROFILESTRINGA},
  };
  return entries;
}

}  // namespace settings
