#include "driver/link/device_models.h"

namespace driver::link {
namespace {

constexpr DeviceModel kModels[kDeviceModelCount] = {
    {"POSM", "POS printer matricni", 8, true, 1, 19200, 25},
    {"POST", "POS printer termalni", 9, true, 1, 19200, 25},
    {"FP550", "GALEB FP550 fiskalni printer", 1, true, 1, 19200, 25},
    {"BINGO", "BINGO Plus fiskalna kasa", 0, false, 0, 0, 0},
    {"FP600", "FP600 fiskalni printer", 5, true, 1, 57600, 15},
    {"DP35", "DP35 fiskalna kasa", 7, true, 1, 38400, 100},
    {"DP55", "DP55 fiskalna kasa", 6, true, 1, 57600, 25},
    {"GP550", "GP550 fiskalni printer", 2, true, 3, 19200, 25},
    {"GP350", "GP350 fiskalna kasa", 3, true, 3, 19200, 25},
    {"GP100", "GP100 fiskalna kasa", 4, true, 3, 19200, 25},
};

}  // namespace

const char* const kPickList[kPickListSize] = {"FP550", "GP550", "GP350", "GP100", "FP600",
                                              "DP55",  "DP35",  "POSM",  "POST"};

const DeviceModel* device_models() { return kModels; }

const DeviceModel* find_device_model(std::string_view code) {
  for (const DeviceModel& m : kModels)
    if (code == m.code) return &m;
  return nullptr;
}

}  // namespace driver::link
