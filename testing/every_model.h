// Tests only. A test that pins what each device model does writes one
// expectation per model, named by its code, and checks them with
// for_every_model: every row of the device table (settings/store/
// device_models.h) is checked with its own expectation, and a row without
// one (a model added since the test was written) fails the test, as does an
// expectation that names no model or names one twice. So a new model is a
// row plus the expectations the red tests ask for.
#pragma once

#include <string_view>

#include "settings/store/device_models.h"
#include "testing/every_row.h"

namespace testkit {

// `expectations`: a range of structs with a `model` field (the code);
// `check(row, expectation)` runs once per row, under a trace naming it.
template <typename Expectations, typename Check>
void for_every_model(const Expectations& expectations, Check check) {
  for_every_row(
      "model", settings::store::kDeviceModels,
      [](const settings::store::DeviceModel& row) { return std::string_view(row.code); }, expectations,
      [](const auto& e) { return std::string_view(e.model); }, check);
}

}  // namespace testkit
