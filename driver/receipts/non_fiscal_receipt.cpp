/*
 * Sends non-fiscal receipts to the device as an open command (0x26), then one print command (0x2A)
 * per line, then a close command (0x27). The three single-command functions and their exported
 * wrappers send on the port the caller already holds. print_non_fiscal_receipt opens the model's
 * port itself and runs open, lines and close on it. Once that port has opened, it is released on
 * every path. FP550_NEFISKALNI_BON turns its argument into lines, or uses the maker's two lines
 * when there is none, and returns that function's result.
 */
#include "driver/receipts/non_fiscal_receipt.h"

#include "driver/link/device_command.h"
#include "driver/link/port.h"
#include "driver/receipts/maker_texts.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

// The code field is what test mode shows in the command's box, written as "NI-38|OTVARANJE
// NEFISKALNOG BONA".
const link::Command kOpenNonFiscal{.byte = 0x26, .title = "OTVARANJE NEFISKALNOG BONA", .code = "NI-38"};
const link::Command kCloseNonFiscal{.byte = 0x27, .title = "ZATVARANJE NEFISKALNOG BONA", .code = "NI-39"};

// The lines of the receipt argument: an array's elements (texts as they are,
// other values in their text form), a single text as one line.
std::vector<std::string> receipt_lines(const rt::Value& v) {
  std::vector<std::string> lines;
  if (v.is_text()) {
    lines.push_back(v.as_text());
  } else if (v.is_array()) {
    for (const rt::Value& e : v.as_array()) lines.push_back(rt::to_text(e));
  }
  // A value that is neither text nor array gives no lines, so the receipt opens and closes with
  // nothing between.
  return lines;
}

}  // namespace

bool open_non_fiscal() { return link::send_command(kOpenNonFiscal, "", link::PortUse::Held).sent; }

bool print_non_fiscal_line(const std::string& line) {
  // Built once, on the first call; the _w literal gives the title in Windows-1250.
  static const std::string title = "ŠTAMPANJE NEFISKALNOG BONA"_w;
  return link::send_command({.byte = 0x2A, .title = title, .code = "NI-42"}, line, link::PortUse::Held).sent;
}

bool close_non_fiscal() { return link::send_command(kCloseNonFiscal, "", link::PortUse::Held).sent; }

rt::Value FP550_OTVORI_NEFISKALNI(const rt::Args&) { return rt::Value(open_non_fiscal()); }

rt::Value FP550_STAMPAJ_NEFISKALNI(const rt::Args& args) {
  // A nil argument prints an empty line; any other value goes out in its text form.
  return rt::Value(print_non_fiscal_line(args[0].is_nil() ? std::string() : rt::to_text(args[0])));
}

rt::Value FP550_ZATVORI_NEFISKALNI(const rt::Args&) { return rt::Value(close_non_fiscal()); }

bool print_non_fiscal_receipt(const std::vector<std::string>& lines) {
  // When the port does not initialise, nothing is sent and there is no port to release.
  if (!link::open_model_port()) return false;
  if (!open_non_fiscal()) {
    link::release_model_port();
    return false;
  }
  bool all_sent = true;
  // The line is sent before the && is checked, so a failed line never skips the later ones;
  // all_sent only records the failure. For example, lines "1", a refused line, "3", "4", "5" send
  // four print frames and give false.
  for (const std::string& line : lines) all_sent = print_non_fiscal_line(line) && all_sent;
  // The close goes out even after a failed line, so an opened receipt is always closed.
  all_sent = close_non_fiscal() && all_sent;
  link::release_model_port();
  return all_sent;
}

rt::Value FP550_NEFISKALNI_BON(const rt::Args& args) {
  std::vector<std::string> lines;
  // has(0) tells a missing argument from a given one, so an empty array prints an empty receipt,
  // not the maker's lines.
  if (args.has(0)) {
    lines = receipt_lines(args[0]);
  } else {
    lines = {std::string(kMakerWeb), std::string(kMakerName)};
  }
  return rt::Value(print_non_fiscal_receipt(lines));
}

}  // namespace driver::receipts
