/*
 * Cuts and feeds the paper. Each command opens and closes its own port around its single exchange,
 * and the exported wrappers return whether the frame went out.
 */
#include "driver/receipts/paper.h"

#include <string>

#include "driver/link/device_command.h"

namespace driver::receipts {

namespace {

const link::Command kCut{.byte = 0x2D, .title = "CUTTER SECI PAPIR", .code = "45"};
const link::Command kFeed{.byte = 0x2C, .title = "LINE POMERI PAPIR", .code = "44"};

}  // namespace

bool cut_paper() { return link::send_command(kCut, "", link::PortUse::OpenAndClose).sent; }

bool feed_paper(std::string first, std::string second) {
  // Both parts are joined as given, with no check of their form.
  return link::send_command(kFeed, first + "," + second, link::PortUse::OpenAndClose).sent;
}

rt::Value FP550_CUTTER(const rt::Args&) { return rt::Value(cut_paper()); }

// Missing arguments default to "1" and "3", so FP550_LINE("2") sends "2,3".
rt::Value FP550_LINE(const rt::Args& args) { return rt::Value(feed_paper(args[0].text_or("1"), args[1].text_or("3"))); }

}  // namespace driver::receipts
