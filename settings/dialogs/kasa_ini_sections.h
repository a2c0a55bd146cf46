// The sections of KASA.INI whose keys the settings dialogs read and write.
#pragma once

namespace settings::dialogs {

inline constexpr const char* kKasaCfg = "KASA_CFG";
inline constexpr const char* kPrinterCfg = "PRINTER_CFG";

}  // namespace settings::dialogs
