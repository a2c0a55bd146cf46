/*
 * Exposes the fiscal device's frame exchange and its answer helpers to the host as functions over
 * rt::Args. FP550_PROTOCOL turns its four arguments into a Request for exchange() and returns only
 * whether the frame went out; the device's answer reaches the host through the public answer
 * variables. The remaining functions wrap the frame helpers, or split an answer the host hands in.
 */
#include "driver/link/protocol.h"

#include <string>

#include "driver/link/device_exchange.h"
#include "driver/link/frame.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"

namespace driver::link {
namespace {

// Sent in place of an empty command text, which has no first byte to take.
constexpr char kBeepCommand = '\x50';

PortUse port_use(const rt::Value& open_and_close) {
  // Only a logical picks a port use: a NIL or a number gives None, so nothing is sent.
  if (!open_and_close.is_logical()) return PortUse::None;
  return open_and_close.as_logical() ? PortUse::OpenAndClose : PortUse::Held;
}

}  // namespace

rt::Value FP550_PROTOCOL(const rt::Args& args) {
  std::string command = args[0].text_or("");
  std::string data = args[1].text_or("");
  // args[2], the exchange's title, names the command in the still-busy box.
  std::string title = args[2].text_or("BIPER ZVUČNI SIGNAL"_w);
  // Only the first byte of the command text is sent as the command.
  Request request{.command = command.empty() ? kBeepCommand : command[0],
                  .data = data,
                  .port = port_use(args[3]),
                  .title = title};
  return rt::Value(exchange(request).sent);
}

rt::Value N_BROJAC(const rt::Args&) { return rt::Value(advance_sequence()); }

rt::Value BROJBAJTOVA(const rt::Args& args) { return rt::Value(length_byte(args[0].text_or(""))); }

rt::Value CEKSUM(const rt::Args& args) { return rt::Value(check_bytes(args[0].text_or(""))); }

rt::Value XXX(const rt::Args& args) { return rt::Value(hex_digit_value(args[0].text_or(""))); }

rt::Value FP550_ERRCOD(const rt::Args& args) {
  publish_answer(args[0].text_or(""));
  return rt::Value(true);
}

rt::Value DATA_STATUS_ODGOVORPRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  return rt::Value();
}

rt::Value DATA_ODGOVORA_PRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  // Reads back the variable publish_split has just filled.
  return rt::vars::get("cDataString");
}

rt::Value STATUS_ODGOVORA_PRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  return rt::vars::get("cStatusString");
}

rt::Value FP550_ERROR(const rt::Args&) { return rt::Value(); }

}  // namespace driver::link
