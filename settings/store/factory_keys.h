// The keys of a factory KASA.INI, in the order they are written: the rows of
// the table of keys (kasa_ini_keys.h) that have a factory value, by their
// place. [KASA_CFG] gets its last key (cStampaRacunaKupcu) after
// [PRINTER_CFG] has been started, so that key ends [KASA_CFG];
// FISKALNI_PRINTER_DISPLAY and _ZBIR end [PRINTER_CFG].
#pragma once

#include <string>
#include <vector>

#include "settings/store/kasa_ini_keys.h"

namespace settings::store {

struct IniKey {
  std::string section;
  std::string key;
  std::string value;
  bool identity = false;  // the row's identity column
};

// The stored data-folder path of a register that has no data folder of its
// own yet ("C:\VALMERIX\FIRME\FIRMA-01\2001"); it is kept as text and never
// used as a path here.
extern const char* const kDefaultDataFolder;

// The device a factory file names.
inline constexpr const char* kFactoryDeviceCode = kasa_ini_key("cFP").factory.text;
inline constexpr const char* kFactoryDeviceName = kasa_ini_key("cFiskalni_Printer").factory.text;

// The factory keys in writing order, with their values; data_folder is the
// value of the keys that take the data folder.
std::vector<IniKey> factory_keys(const std::string& data_folder);

// The named variable DB_adresa when it exists and holds a text, else
// kDefaultDataFolder.
std::string factory_data_folder();

}  // namespace settings::store
