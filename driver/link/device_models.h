// The device models the driver serves: code and display name from the
// settings' device list (settings/store/device_names.h), and the driver's own
// place in the serial dialog's pick list and serial defaults of its
// ComPort.INI section. BINGO has no section in any default file and no place
// in the list.
#pragma once

#include <array>
#include <string_view>

namespace driver::link {

struct DeviceModel {
  const char* code;
  const char* display_name;
  int pick_position;  // 1..9; 0 when not in the pick list
  bool has_section;   // in the default ComPort.INI
  int port;
  long baud;
  int tajming;  // fiscal read time-out, ms
};

// The model with exactly that code (no trimming, case counts); nullptr when none.
const DeviceModel* find_device_model(std::string_view code);

// The serial dialog's pick list, in pick-list order (derived from the
// models' pick positions).
constexpr int kPickListSize = 9;
extern const std::array<const char*, kPickListSize> kPickList;

// Settings every model section starts with, besides port, baud and tajming.
constexpr char kDefaultParity = 'N';
constexpr int kDefaultDataBits = 8;
constexpr int kDefaultStopBits = 1;
constexpr int kDefaultTajmine = 5;

// The model a fresh ComPort.INI selects, and the one used when none is given.
constexpr const char* kFreshFileModel = "POST";
constexpr const char* kDefaultModel = "GP550";

}  // namespace driver::link
