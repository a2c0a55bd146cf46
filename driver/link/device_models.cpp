#include "driver/link/device_models.h"

#include <array>
#include <iterator>
#include <string_view>

#include "settings/store/device_names.h"

namespace driver::link {
namespace {

using settings::store::kDeviceNames;
constexpr size_t kModelCount = std::size(kDeviceNames);

// What the driver adds to a device of the settings' device list: its place
// in the pick list and its serial defaults.
struct SerialDefaults {
  std::string_view code;  // the device list's code, checked below
  int pick_position;
  bool has_section;
  int port;
  long baud;
  int tajming;
};

// In the device list's order.
constexpr SerialDefaults kSerial[] = {
    {.code = "POSM", .pick_position = 8, .has_section = true, .port = 1, .baud = 19200, .tajming = 25},
    {.code = "POST", .pick_position = 9, .has_section = true, .port = 1, .baud = 19200, .tajming = 25},
    {.code = "FP550", .pick_position = 1, .has_section = true, .port = 1, .baud = 19200, .tajming = 25},
    {.code = "BINGO", .pick_position = 0, .has_section = false, .port = 0, .baud = 0, .tajming = 0},
    {.code = "FP600", .pick_position = 5, .has_section = true, .port = 1, .baud = 57600, .tajming = 15},
    {.code = "DP35", .pick_position = 7, .has_section = true, .port = 1, .baud = 38400, .tajming = 100},
    {.code = "DP55", .pick_position = 6, .has_section = true, .port = 1, .baud = 57600, .tajming = 25},
    {.code = "GP550", .pick_position = 2, .has_section = true, .port = 3, .baud = 19200, .tajming = 25},
    {.code = "GP350", .pick_position = 3, .has_section = true, .port = 3, .baud = 19200, .tajming = 25},
    {.code = "GP100", .pick_position = 4, .has_section = true, .port = 3, .baud = 19200, .tajming = 25},
};
static_assert(std::size(kSerial) == kModelCount, "one row of serial defaults per listed device");

constexpr bool same_order() {
  for (size_t i = 0; i < kModelCount; ++i)
    if (kSerial[i].code != kDeviceNames[i].code) return false;
  return true;
}
static_assert(same_order(), "the serial defaults follow the device list's order");

constexpr std::array<DeviceModel, kModelCount> models() {
  std::array<DeviceModel, kModelCount> list{};
  for (size_t i = 0; i < kModelCount; ++i) {
    const SerialDefaults& s = kSerial[i];
    list[i] = {kDeviceNames[i].code, kDeviceNames[i].name, s.pick_position, s.has_section, s.port, s.baud, s.tajming};
  }
  return list;
}

constexpr std::array<DeviceModel, kModelCount> kModels = models();

// The pick list in pick-list order, from the models' positions.
constexpr std::array<const char*, kPickListSize> pick_list() {
  std::array<const char*, kPickListSize> list{};
  for (const DeviceModel& m : kModels)
    if (m.pick_position > 0) list[m.pick_position - 1] = m.code;
  return list;
}

constexpr bool every_position_taken() {
  for (const char* code : pick_list())
    if (code == nullptr) return false;
  return true;
}
static_assert(every_position_taken(), "a pick-list position is missing from the model table");

}  // namespace

const std::array<const char*, kPickListSize> kPickList = pick_list();

const DeviceModel* find_device_model(std::string_view code) {
  for (const DeviceModel& m : kModels)
    if (code == m.code) return &m;
  return nullptr;
}

}  // namespace driver::link
