/*
 * Detects a start outside the data folder that KASA.INI names and shows the box that stops it:
 * foreign_data_folder returns both resolved paths only when they differ, and the caller passes
 * them to foreign_folder_box.
 */
#include "settings/store/data_folder_check.h"

#include <sys/stat.h>

#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"
#include "settings/store/factory_keys.h"
#include "settings/store/kasa_ini_keys.h"

namespace settings::store {

std::optional<ForeignFolder> foreign_data_folder(const std::string& location) {
  const std::string named = rt::alltrim(location);
  // A blank or factory value means no folder was set, so there is nothing to compare.
  if (named.empty() || named == kDefaultDataFolder) return std::nullopt;
  const std::string folder = rt::resolve_path(named);
  struct stat st {};
  // A path that is missing or is not a directory is ignored too.
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  ForeignFolder f{rt::real_path(folder), rt::real_path(rt::data_dir())};
  // Comparing resolved paths makes a link and its target count as one folder; an empty resolved
  // path is not treated as a mismatch.
  if (f.configured.empty() || f.current.empty() || f.configured == f.current) return std::nullopt;
  return f;
}

void foreign_folder_box(const ForeignFolder& folders) {
  constexpr const KasaIniKey& kLocation = kasa_ini_key("cLokacija_Prijema");
  base::C_GRESKA("Kasa je pokrenuta u folderu\r\n" + rt::shown_path(folders.current) +
                     "\r\na njena baza podataka je u folderu\r\n" + rt::shown_path(folders.configured) + "\r\n(KASA.INI, [" + kLocation.section + "] " + kLocation.key + ").\r\n" +
                     "Ništa nije promenjeno. Pokrenite kasu u folderu njene baze podataka."_w,
                 "POGREŠAN FOLDER BAZE PODATAKA KASE"_w);
}

}  // namespace settings::store
