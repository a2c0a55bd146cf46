// Tests only. A test that pins what each device model does writes one
// expectation per model, named by its code, and checks them with
// for_every_model: every row of the device table (settings/store/
// device_models.h) is checked with its own expectation, and a row without
// one (a model added since the test was written) fails the test, as does an
// expectation that names no model or names one twice. So a new model is a
// row plus the expectations the red tests ask for.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "settings/store/device_models.h"

namespace testkit {

// `expectations`: a range of structs with a `model` field (the code);
// `check(row, expectation)` runs once per row, under a trace naming it.
template <typename Expectations, typename Check>
void for_every_model(const Expectations& expectations, Check check) {
  using Expectation = std::remove_cvref_t<decltype(*std::begin(expectations))>;
  for (const auto& e : expectations) {
    if (settings::store::find_device_model(e.model) == nullptr)
      ADD_FAILURE() << "an expectation for " << e.model << ", which is no model of the device table";
  }
  for (const settings::store::DeviceModel& row : settings::store::kDeviceModels) {
    SCOPED_TRACE(row.code);
    const Expectation* found = nullptr;
    size_t count = 0;
    for (const Expectation& e : expectations) {
      if (std::string_view(e.model) != row.code) continue;
      if (count++ == 0) found = &e;
    }
    if (count == 0) {
      ADD_FAILURE() << "model " << row.code << " has no expectation here: write what it does";
      continue;
    }
    if (count > 1) ADD_FAILURE() << "model " << row.code << " has " << count << " expectations here";
    check(row, *found);
  }
}

}  // namespace testkit
