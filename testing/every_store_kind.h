// Tests only. A test that holds each store kind (invoices/documents/
// store_kinds.h) to what an invoice does with it writes one expectation per
// kind, named by its code, and checks them with for_every_store_kind: a kind
// without an expectation (one added since the test was written) fails the
// test, as does an expectation that names no kind or names one twice.
#pragma once

#include <string_view>

#include "invoices/documents/store_kinds.h"
#include "testing/every_row.h"

namespace testkit {

// `expectations`: a range of structs with a `kind` field (the code);
// `check(row, expectation)` runs once per kind, under a trace naming it.
template <typename Expectations, typename Check>
void for_every_store_kind(const Expectations& expectations, Check check) {
  for_every_row(
      "store kind", invoices::documents::kStoreKinds,
      [](const invoices::documents::StoreKind& row) { return row.code; }, expectations,
      [](const auto& e) { return std::string_view(e.kind); }, check);
}

}  // namespace testkit
