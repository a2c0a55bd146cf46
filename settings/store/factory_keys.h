// The keys of a factory KASA.INI: the nineteen keys, their sections and
// values, in the order they are written. [KASA_CFG] gets its last key
// (cStampaRacunaKupcu) after [PRINTER_CFG] has been started, so that key
// ends [KASA_CFG]; FISKALNI_PRINTER_DISPLAY and _ZBIR end [PRINTER_CFG].
//
// Identity keys say which register this is and where its tables are: the
// store code, the register number and the data folder. A start never puts
// a factory value in place of one the file holds (kasa_ini_identity.h).
#pragma once

#include <string>
#include <vector>

namespace settings::store {

struct IniKey {
  std::string section;
  std::string key;
  std::string value;
  bool identity = false;
};

// The stored data-folder path of a register that has no data folder of its
// own yet ("C:\VALMERIX\FIRME\FIRMA-01\2001"); it is kept as text and never
// used as a path here.
extern const char* const kDefaultDataFolder;

// The device a factory file names.
extern const char* const kFactoryDeviceCode;  // "POST"
extern const char* const kFactoryDeviceName;  // "POS printer termalni"

// The nineteen factory keys in writing order. data_folder is the value of
// both location keys.
std::vector<IniKey> factory_keys(const std::string& data_folder);

// The named variable DB_adresa when it exists and holds a text, else
// kDefaultDataFolder.
std::string factory_data_folder();

}  // namespace settings::store
