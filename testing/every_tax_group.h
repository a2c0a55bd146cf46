// Tests only. A test that holds each VAT group (settings/vat/tax_letters.h)
// to what is done with it writes one expectation per group, named by its
// number, and checks them with for_every_tax_group: a group without an
// expectation (one added since the test was written) fails the test, as does
// an expectation that names no group or names one twice.
#pragma once

#include <iterator>

#include "settings/vat/tax_letters.h"
#include "testing/every_row.h"

namespace testkit {

// `expectations`: a range of structs with an int `group` field;
// `check(row, expectation)` runs once per group, under a trace naming it.
template <typename Expectations, typename Check>
void for_every_tax_group(const Expectations& expectations, Check check) {
  const settings::vat::TaxGroup* first = std::begin(settings::vat::kTaxGroups);
  for_every_row(
      "VAT group", settings::vat::kTaxGroups,
      [first](const settings::vat::TaxGroup& row) { return static_cast<int>(&row - first); }, expectations,
      [](const auto& e) { return e.group; }, check);
}

}  // namespace testkit
