#include "driver/link/device_models.h"

#include <array>
#include <iterator>

#include "settings/store/device_names.h"

namespace driver::link {
namespace {

// A model row with the display name the settings' device list gives its code.
constexpr DeviceModel model(const char* code, int pick_position, bool has_section, int port, long baud,
                            int tajming) {
  return {code, settings::store::device_name(code), pick_position, has_section, port, baud, tajming};
}

constexpr DeviceModel kModels[kDeviceModelCount] = {
    model("POSM", 8, true, 1, 19200, 25),   model("POST", 9, true, 1, 19200, 25),
    model("FP550", 1, true, 1, 19200, 25),  model("BINGO", 0, false, 0, 0, 0),
    model("FP600", 5, true, 1, 57600, 15),  model("DP35", 7, true, 1, 38400, 100),
    model("DP55", 6, true, 1, 57600, 25),   model("GP550", 2, true, 3, 19200, 25),
    model("GP350", 3, true, 3, 19200, 25),  model("GP100", 4, true, 3, 19200, 25),
};

// Same devices, same order: a model's place in the table is its device digit.
constexpr bool same_devices() {
  if (std::size(settings::store::kDeviceNames) != kDeviceModelCount) return false;
  for (int i = 0; i < kDeviceModelCount; ++i)
    if (std::string_view(kModels[i].code) != settings::store::kDeviceNames[i].code) return false;
  return true;
}
static_assert(same_devices(), "the model table and the settings' device list disagree");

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

const DeviceModel* device_models() { return kModels; }

const DeviceModel* find_device_model(std::string_view code) {
  for (const DeviceModel& m : kModels)
    if (code == m.code) return &m;
  return nullptr;
}

}  // namespace driver::link
