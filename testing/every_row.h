// Tests only. The guard that keeps a test in step with a table of facts
// (the device models, the register's tables, the VAT groups, the store
// kinds): a test writes one expectation per row, named by the row's key, and
// for_every_row checks each row with its own. A row without an expectation
// (one added since the test was written) fails the test, as does an
// expectation that names no row or names one twice, so a new row is the row
// plus the expectations the red tests ask for.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>

namespace testkit {

// `rows`: the table; `row_key(row)` and `expectation_key(expectation)` give
// comparable, printable keys; `what` names a row in the messages ("model").
// `check(row, expectation)` runs once per row, under a trace naming it.
template <typename Rows, typename RowKey, typename Expectations, typename ExpectationKey, typename Check>
void for_every_row(const char* what, const Rows& rows, RowKey row_key, const Expectations& expectations,
                   ExpectationKey expectation_key, Check check) {
  using Expectation = std::remove_cvref_t<decltype(*std::begin(expectations))>;
  auto text = [](const auto& key) {
    std::ostringstream out;
    out << key;
    return out.str();
  };
  for (const auto& e : expectations) {
    bool named = false;
    for (const auto& row : rows) named = named || row_key(row) == expectation_key(e);
    if (!named)
      ADD_FAILURE() << "an expectation for " << what << " " << text(expectation_key(e)) << ", which is no row";
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(what) + " " + text(row_key(row)));
    const Expectation* found = nullptr;
    size_t count = 0;
    for (const Expectation& e : expectations) {
      if (!(expectation_key(e) == row_key(row))) continue;
      if (count++ == 0) found = &e;
    }
    if (count == 0) {
      ADD_FAILURE() << what << " " << text(row_key(row)) << " has no expectation here: write what it does";
      continue;
    }
    if (count > 1) ADD_FAILURE() << what << " " << text(row_key(row)) << " has " << count << " expectations here";
    check(row, *found);
  }
}

}  // namespace testkit
