// The fiscal device's operator password, sent in the frames that open a
// receipt or work as an operator. It is a setting of KASA.INI, [PRINTER_CFG]
// lozinka_operatera, read afresh at each use and "4826" (the devices' factory
// password) when the key is absent or blank. The factory KASA.INI does not
// write it, and nothing here shows, logs or copies it into a named variable.
#pragma once

#include <string>

namespace settings::store {

std::string operator_password();

}  // namespace settings::store
