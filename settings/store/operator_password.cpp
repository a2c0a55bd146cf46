/*
 * Gives the fiscal device's operator password from KASA.INI, read anew on every call, or the
 * built-in factory value when the key is missing or read back empty.
 */
#include "settings/store/operator_password.h"

#include "platform/ini/ini_file.h"
#include "settings/store/settings_loader.h"

namespace settings::store {

namespace {
constexpr const char* kFactoryPassword = "4826";
}  // namespace

std::string operator_password() {
  constexpr const KasaIniKey& kPassword = kasa_ini_key("lozinka_operatera");
  std::optional<std::string> value = ini::read_value(kasa_ini_path(), kPassword.section, kPassword.key);
  return value && !value->empty() ? *value : kFactoryPassword;
}

}  // namespace settings::store
