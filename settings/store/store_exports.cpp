/*
 * Builds the store's seven exports once, in a function-local static vector, and returns it by
 * reference, so every caller shares the same entries in the same order. Each KASA_EXPORT pairs a
 * routine with two parameter texts and a one-line description.
 */
#include "settings/store/store_exports.h"

#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"

namespace settings::store {

const std::vector<rt::ExportEntry>& store_exports() {
  // Initialised on the first call only; a reference kept by a caller stays valid for the life of
  // the process.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(KASA_INIT_INI, "", "", "The settings start-up: KASA.INI made when missing, then loaded"),
      KASA_EXPORT(KASA_INI_KREIRAJ, "n", "nMode", "Writes KASA.INI anew with the factory settings"),
      KASA_EXPORT(KASA_INI_UCITAJ, "n", "nMode", "Loads KASA.INI into the settings variables"),
      KASA_EXPORT(INI_OTVORI, "", "", "Opens KASA.INI as a TIniFile in IniFile"),
      KASA_EXPORT(DUZINA_REDA_NEFISKALNOG_ISECKA, "", "", "The line width of a non-fiscal receipt"),
      KASA_EXPORT(CR_KASA, "", "", "Makes KASA.DBF anew with the default record"),
      KASA_EXPORT(KASA_INIT, "", "", "Makes sure KASA.DBF exists with the current structure"),
  };
  return entries;
}

}  // namespace settings::store
