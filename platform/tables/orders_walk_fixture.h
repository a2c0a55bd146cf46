// Benchmarks only: whether each order of the selected area, walked from the
// top, gives the table's records in the order of its key (the field named
// for it), every record once.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/work_areas.h"
#include "testing/status_checks.h"

namespace tables::testing {

// fields[i]: the field that order i + 1 is keyed on. REQUIRES: a table in
// use with those orders.
inline bool orders_walk_the_table(const std::vector<std::string>& fields) {
  for (int order = 1; order <= static_cast<int>(fields.size()); ++order) {
    const std::string& field = fields[static_cast<size_t>(order - 1)];
    testkit::must(set_order(order));
    std::vector<std::pair<std::string, uint32_t>> walked, expected;
    for (testkit::must(go_top()); !eof(); testkit::must(skip())) walked.emplace_back(field_get(field).as_text(), recno());
    for (uint32_t n = 1; n <= reccount(); ++n) {
      testkit::must(go_to(n));
      expected.emplace_back(field_get(field).as_text(), n);
    }
    std::sort(expected.begin(), expected.end());
    if (walked != expected) return false;
  }
  return true;
}

}  // namespace tables::testing
