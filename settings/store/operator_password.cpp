#include "settings/store/operator_password.h"

#include "platform/ini/ini_file.h"
#include "settings/store/settings_loader.h"

namespace settings::store {

namespace {
constexpr const char* kFactoryPassword = "4826";
}  // namespace

std::string operator_password() {
  std::optional<std::string> value = ini::read_value(kasa_ini_path(), "PRINTER_CFG", "lozinka_operatera");
  return value && !value->empty() ? *value : kFactoryPassword;
}

}  // namespace settings::store
