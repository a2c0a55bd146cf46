/*
 * Reads and writes one KASA.INI key through the typed INI calls, passing the row's section and key
 * and the type letter (C, N or L) its kind maps to.
 */
#include "settings/store/kasa_ini_keys.h"

#include "platform/ini/typed_ini.h"

namespace settings::store {

rt::Value read_kasa_ini(const KasaIniKey& key, std::string_view path) {
  return ini::INI_READ(type_letter(key.kind), key.section, key.key, path);
}

bool write_kasa_ini(const KasaIniKey& key, const rt::Value& value, std::string_view path) {
  return ini::INI_WRITE(type_letter(key.kind), key.section, key.key, value, path);
}

}  // namespace settings::store
