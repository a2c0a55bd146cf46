/*
 * Builds the factory KASA.INI rows in writing order from the key table, and chooses the
 * data-folder text they take.
 */
#include "settings/store/factory_keys.h"

#include "runtime/named_vars.h"
#include "settings/store/device_models.h"

namespace settings::store {

const char* const kDefaultDataFolder = "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001";

// The default ComPort.INI names the same device.
static_assert(device_named(kFactoryDeviceCode, kFactoryDeviceName),
              "the factory device's code and display name are one model's");

std::vector<IniKey> factory_keys(const std::string& data_folder) {
  std::vector<IniKey> keys;
  // Places are counted from 1, and the first place no row holds ends the list. Rows past a gap are
  // dropped, and of rows sharing a place the last one wins.
  for (int place = 1;; ++place) {
    const KasaIniKey* row = nullptr;
    for (const KasaIniKey& k : kKasaIniKeys)
      if (k.factory.place == place) row = &k;
    if (row == nullptr) return keys;
    // Rows marked data_folder take the caller's path instead of their own text.
    keys.push_back({row->section, row->key, row->factory.data_folder ? data_folder : row->factory.text, row->identity});
  }
}

std::string factory_data_folder() {
  rt::Value v = rt::vars::get("DB_adresa");
  return v.is_text() ? v.as_text() : std::string(kDefaultDataFolder);
}

}  // namespace settings::store
