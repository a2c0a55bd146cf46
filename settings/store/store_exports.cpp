#include "settings/store/store_exports.h"

#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"

namespace settings::store {

const std::vector<rt::ExportEntry>& store_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"KASA_INIT_INI", &KASA_INIT_INI, ""},
      {"KASA_INI_KREIRAJ", &KASA_INI_KREIRAJ, "n"},
      {"KASA_INI_UCITAJ", &KASA_INI_UCITAJ, "n"},
      {"INI_OTVORI", &INI_OTVORI, ""},
      {"DUZINA_REDA_NEFISKALNOG_ISECKA", &DUZINA_REDA_NEFISKALNOG_ISECKA, ""},
      {"CR_KASA", &CR_KASA, ""},
      {"KASA_INIT", &KASA_INIT, ""},
  };
  return entries;
}

}  // namespace settings::store
