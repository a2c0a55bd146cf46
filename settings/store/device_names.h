// The ten devices the register knows, the one list of them: the code
// ComPort.INI and KASA.INI [FP] cFP hold, the display name KASA.INI
// cFiskalni_Printer holds, and the caption of its radio in the device choice.
// A device's place in the list is its device digit ("0".."9") and its radio
// (1..10). The driver's model table and the device choice take codes and
// names from here, so they always agree.
#pragma once

#include <string_view>

namespace settings::store {

struct DeviceName {
  const char* code;
  const char* name;
  const char* caption;
};

inline constexpr DeviceName kDeviceNames[] = {
    {.code = "POSM", .name = "POS printer matricni", .caption = "&1.   POS printer matricni"},
    {.code = "POST", .name = "POS printer termalni", .caption = "&2.   POS printer termalni"},
    {.code = "FP550", .name = "GALEB FP550 fiskalni printer", .caption = "&3.   FP550 fiskalni printer"},
    {.code = "BINGO", .name = "BINGO Plus fiskalna kasa", .caption = "&4.   BINGO fiskalna kasa"},
    {.code = "FP600", .name = "FP600 fiskalni printer", .caption = "&5.   FP600 fiskalni printer"},
    {.code = "DP35", .name = "DP35 fiskalna kasa", .caption = "&6.   DP35 fiskalna kasa"},
    {.code = "DP55", .name = "DP55 fiskalna kasa", .caption = "&7.   DP55 fiskalna kasa"},
    {.code = "GP550", .name = "GP550 fiskalni printer", .caption = "&8.   GP550 fiskalni printer"},
    {.code = "GP350", .name = "GP350 fiskalna kasa", .caption = "&9.   GP350 fiskalna kasa"},
    {.code = "GP100", .name = "GP100 fiskalna kasa", .caption = "1&0. GP100 fiskalna kasa"},
};

// The display name of one of the ten device codes (exact match); nullptr for
// any other code.
constexpr const char* device_name(std::string_view code) {
  for (const DeviceName& d : kDeviceNames)
    if (code == d.code) return d.name;
  return nullptr;
}

}  // namespace settings::store
