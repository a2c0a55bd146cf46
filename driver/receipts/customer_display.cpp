/*
 * Sends customer-display commands, each as one frame on a port opened and closed for it alone. The
 * exported functions pick a command and a text, and display() fills in the clear command's title
 * and sends; each result says only whether the frame went out. FP550_ARTIKAL_DISPLAY restarts the
 * frame sequence through nBrojac, clears the display and shows a text on both lines.
 * RACUN_DISPLAY_PRINTERA feeds it a 40-byte text built from an item array, after copying the
 * item's elements into named variables.
 */
#include "driver/receipts/customer_display.h"

#include "driver/link/protocol.h"
#include "driver/link/device_command.h"
#include "driver/receipts/maker_texts.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

// No code: the command shows no test-mode box of its own.
const link::Command kClear{.byte = 0x21};
// With no code, the upper-line and lower-line commands show no test-mode box of their own on a
// failed send; only kBoth and kClock have one.
const link::Command kUpper{.byte = 0x2F, .title = "DISPLEJ 1 RED"};
const link::Command kLower{.byte = 0x23, .title = "DISPLEJ 2 RED"};
const link::Command kBoth{.byte = 0x64, .title = "DISPLEJ 1+2 RED", .code = "100"};
const link::Command kClock{.byte = 0x3F, .title = "DISPLEJ DATUM I SAT", .code = "63"};

constexpr std::string_view kUpperDefault = "TEKST U GORNJEM REDU";
constexpr std::string_view kLowerDefault = "TEKST U DONJEM REDU!";
// Forty characters: the first 20 fill the upper line and the next 20 the lower one.
constexpr std::string_view kBothDefault = "tekst u gornjem redutekst u donjem redu!";

const std::string& clear_title() {
  static const std::string title = "DISPLEJ OBRIŠI"_w;
  return title;
}

// An exchange on its own port opening. Commands without a code show nothing.
bool display(link::Command command, std::string_view data) {
  // The command is a copy, so setting the clear title here leaves kClear unchanged.
  if (command.byte == kClear.byte) command.title = clear_title();
  return link::send_command(command, data, link::PortUse::OpenAndClose).sent;
}

// The text argument: a missing or NIL one takes the default.
std::string text_or_default(const rt::Args& args, std::string_view fallback) {
  // A NIL argument counts as missing and takes the default, while an empty text is sent as empty
  // data.
  return args.has(0) ? rt::to_text(args[0]) : std::string(fallback);
}

bool clear_display() { return display(kClear, ""); }

std::string element_text(const rt::ValueList& item, size_t i) {
  // An element past the end, or a NIL one, shows as empty, so a short item array still lays out 40
  // bytes.
  if (i >= item.size() || item[i].is_nil()) return "";
  return rt::to_text(item[i]);
}

}  // namespace

rt::Value FP550_DISPLAY_BRISI(const rt::Args&) { return rt::Value(clear_display()); }

rt::Value FP550_DISPLAY_GORE(const rt::Args& args) {
  return rt::Value(display(kUpper, text_or_default(args, kUpperDefault)));
}

rt::Value FP550_DISPLAY_DOLE(const rt::Args& args) {
  return rt::Value(display(kLower, text_or_default(args, kLowerDefault)));
}

rt::Value FP550_DISPLAY_FULL(const rt::Args& args) {
  return rt::Value(display(kBoth, text_or_default(args, kBothDefault)));
}

rt::Value FP550_DISPLAY_DATUM(const rt::Args&) { return rt::Value(display(kClock, "")); }

rt::Value FP550_DISPLAY_GORE_TEST(const rt::Args& args) {
  // The clear's result is dropped; the line command goes out even if the clear failed.
  clear_display();
  FP550_DISPLAY_GORE(args);
  return rt::Value();
}

rt::Value FP550_DISPLAY_DOLE_TEST(const rt::Args& args) {
  clear_display();
  FP550_DISPLAY_DOLE(args);
  return rt::Value();
}

rt::Value FP550_DISPLAY_FULL_TEST(const rt::Args& args) {
  clear_display();
  FP550_DISPLAY_FULL(args);
  return rt::Value();
}

rt::Value FP550_DISPLAY_DATUM_TEST(const rt::Args&) {
  clear_display();
  FP550_DISPLAY_DATUM(rt::Args{});
  return rt::Value();
}

rt::Value FP550_ARTIKAL_DISPLAY(const rt::Args& args) {
  // Built once and sent as is, without padding; the tests expect it to be 39 bytes.
  static const std::string banner = std::string(kMakerName) + std::string(kMakerWeb);
  std::string text = args.has(0) ? rt::to_text(args[0]) : banner;
  // Each item restarts the sequence at the bottom of its range.
  rt::vars::set_public("nBrojac", rt::Value(32));
  rt::vars::set_public("nBrojac", link::N_BROJAC(rt::Args{}));
  clear_display();
  display(kBoth, text);
  return rt::Value();
}

std::string item_display_text(const rt::Value& item) {
  static const rt::ValueList kNone;
  // A non-array item is laid out as if empty, giving 40 blanks.
  const rt::ValueList& e = item.is_array() ? item.as_array() : kNone;
  // Elements 1 to 4 take widths 20, 3, 7 and 8 with one blank between the third and fourth fields,
  // so 20+3+1+7+1+8 = 40. Example: "litra" is cut to "lit" and "kom" stays "kom".
  return rt::padr(element_text(e, 1), 20) + rt::padr(element_text(e, 2), 3) + " " + rt::padr(element_text(e, 3), 7) +
         " " + rt::padr(element_text(e, 4), 8);
}

rt::Value RACUN_DISPLAY_PRINTERA(const rt::Args& args) {
  // The caller's selected work area is selected again when this function returns.
  tables::KeepSelection keep;
  static const char* const kNames[] = {"display_sifra", "display_naziv", "display_mera",
                                       "display_koli",  "display_cena",  "display_vred"};
  const rt::Value& item = args[0];
  for (size_t i = 0; i < 6; ++i) {
    // All six variables are assigned, with NIL where the item has no such element, so nothing from
    // an earlier item is left behind.
    rt::Value v = item.is_array() && i < item.as_array().size() ? item.as_array()[i] : rt::Value();
    rt::vars::assign(kNames[i], v);
  }
  std::string text = item_display_text(item);
  rt::vars::assign("TEXT", text);
  // The item text is always passed, so the banner default is never used on this path.
  FP550_ARTIKAL_DISPLAY(rt::Args{text});
  return rt::Value();
}

}  // namespace driver::receipts
