// The ten fiscal devices the register knows: the code ComPort.INI and KASA.INI
// [FP] cFP hold, and the display name KASA.INI cFiskalni_Printer holds. A
// device's place in the list is its device digit ("0".."9"). The driver's
// model table takes its names from here, so both always agree.
#pragma once

#include <string_view>

namespace settings::store {

struct DeviceName {
  const char* code;
  const char* name;
};

inline constexpr DeviceName kDeviceNames[] = {
    {"POSM", "POS printer matricni"},
    {"POST", "POS printer termalni"},
    {"FP550", "GALEB FP550 fiskalni printer"},
    {"BINGO", "BINGO Plus fiskalna kasa"},
    {"FP600", "FP600 fiskalni printer"},
    {"DP35", "DP35 fiskalna kasa"},
    {"DP55", "DP55 fiskalna kasa"},
    {"GP550", "GP550 fiskalni printer"},
    {"GP350", "GP350 fiskalna kasa"},
    {"GP100", "GP100 fiskalna kasa"},
};

// The display name of one of the ten device codes (exact match); nullptr for
// any other code.
constexpr const char* device_name(std::string_view code) {
  for (const DeviceName& d : kDeviceNames)
    if (code == d.code) return d.name;
  return nullptr;
}

}  // namespace settings::store
