// The title an invoice document is printed under, chosen once and kept as a
// two-character code in FKname.CFG of the data folder (the whole file, no
// line end; one that a reader finds there, or blanks, are no part of the
// code). A code the table does not know is kept and titled "FAKTURA".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace invoices::documents {

struct Title {
  std::string_view code;
  std::string title;
  // Not a literal type, so no compiler tries the table at compile time:
  // clang 14, the fuzzing build's compiler, crashes doing so.
  ~Title() {}
};
// The twelve titles in the dialog's order.
const std::vector<Title>& titles();

// NAZIV_FAKTURE(): the dialog; a title picked is stored at once, OK and Exit
// only close it.
rt::Value NAZIV_FAKTURE(const rt::Args& args);
// NAZIV_FAKTURE1(code): the code, unchanged, as FKname.CFG's whole content.
rt::Value NAZIV_FAKTURE1(const rt::Args& args);
// NAZIV_FAKTURE2(): {code, title}; a missing or blank file is first written
// with "01".
rt::Value NAZIV_FAKTURE2(const rt::Args& args);

}  // namespace invoices::documents
