// Paper commands: cut (0x2D) and feed (0x2C "lines,speed"). Each opens and
// closes the port around its one exchange, so the caller must not hold the
// port open. True when the frame went out; the device's answer is left in the
// answer variables. A frame that was not sent gives false and, in test mode,
// the command's box ("45" cut, "44" feed).
#pragma once

#include "runtime/value.h"

namespace driver::receipts {

// FP550_CUTTER(): cuts the paper.
rt::Value FP550_CUTTER(const rt::Args& args);
// FP550_LINE(first, second): feeds the paper; data first + "," + second, both
// sent as given, defaults "1" and "3".
rt::Value FP550_LINE(const rt::Args& args);

[[nodiscard]] bool cut_paper();
[[nodiscard]] bool feed_paper(std::string first, std::string second);

}  // namespace driver::receipts
