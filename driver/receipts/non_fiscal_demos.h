// Two demos of the non-fiscal receipt. Each asks first (demo_question.h);
// a refusal returns false and leaves the device alone. The receipt takes the
// 30-column variant on the FP550, GP550 and FP600 printers, the 20-column
// one on every other model.
//
// FP550_NEFISKALNI_TEST(kind): 4 lines (kind 0 or missing) or 14 lines (any
// other number) on one port opening, then the box "Vreme stampe = S sec."
// titled "TAJMING " + tajmine. False when refused, when the port did not
// initialise or the receipt did not open, else true.
// FP550_NEFISKALNI_BON_TEST(): a 14-line receipt of three articles through
// FP550_NEFISKALNI_BON. False when refused, else NIL.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_NEFISKALNI_TEST(const rt::Args& args);
rt::Value FP550_NEFISKALNI_BON_TEST(const rt::Args& args);

// The demo receipts for a model code: in 30 columns for a model of the
// 30-character receipt list, else in 20.
bool wide_receipt_model(const std::string& model);
std::vector<std::string> short_demo_receipt(const std::string& model);
std::vector<std::string> long_demo_receipt(const std::string& model);
std::vector<std::string> articles_demo_receipt(const std::string& model);

}  // namespace driver::receipts
