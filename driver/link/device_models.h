// The device models as the driver serves them. Every fact about a model is
// a field of its row in the settings' device table
// (settings/store/device_models.h); this unit derives the driver's lists from
// the rows and gives the row a model code is served by.
#pragma once

#include <array>
#include <string_view>

#include "settings/store/device_models.h"

namespace driver::link {

using settings::store::ArticleAnswers;
using settings::store::DeviceModel;
using settings::store::find_device_model;

// The serial dialog's pick list, in pick-list order.
constexpr int kPickListSize = settings::store::places_taken<&DeviceModel::pick_position>();
extern const std::array<const char*, kPickListSize> kPickList;

// The models with a section in the default ComPort.INI, in the order the
// sections are written.
constexpr int kSectionCount = settings::store::places_taken<&DeviceModel::section_position>();
extern const std::array<const DeviceModel*, kSectionCount> kSectionModels;

// The row of a model code. A code that is no model (a ComPort.INI written by
// hand) is served as a fiscal device of its own: no article answers, no
// service-mode note, the receipt number whole, paper after a stuck receipt, a
// fiscal memory, a second total in the balance, and 30 receipt columns in no
// width list.
// Its code, name and serial fields are empty.
const DeviceModel& served_model(std::string_view code);

// Settings every model section starts with, besides port, baud and tajming.
constexpr char kDefaultParity = 'N';
constexpr int kDefaultDataBits = 8;
constexpr int kDefaultStopBits = 1;
constexpr int kDefaultTajmine = 5;

// The model a fresh ComPort.INI selects, and the one used when none is given.
constexpr const char* kFreshFileModel = "POST";
constexpr const char* kDefaultModel = "GP550";

}  // namespace driver::link
