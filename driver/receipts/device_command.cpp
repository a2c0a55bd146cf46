/*
 * Holds the shared plumbing for device commands. send_command exchanges one frame, records in lRet
 * whether it went out, and shows the command's own failure box in test mode only. copy_answer
 * publishes a reply as c_PODACI and c_STATUS. The CC__ exports and test_mode_* let callers show
 * boxes only in test mode, which is on only while the named variable holds a text.
 */
#include "driver/receipts/device_command.h"

#include "driver/link/port.h"
#include "platform/base/boxes.h"
#include "runtime/named_vars.h"

namespace driver::receipts {

bool test_mode() { return rt::vars::holds("test_mod_rada_programa", rt::Type::Text); }

void test_mode_error(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__GRESKA(text, code);
}

void test_mode_message(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__PORUKA(text, code);
}

rt::Value CC__GRESKA(const rt::Args& args) {
  test_mode_error(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

rt::Value CC__PORUKA(const rt::Args& args) {
  test_mode_message(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

link::Reply send_command(const Command& command, std::string_view data, link::PortUse port) {
  link::Reply reply = link::exchange({command.byte, data, port});
  // lRet is set before the message, so it holds the outcome even if a box is shown.
  if (command.keep_result) rt::vars::assign("lRet", reply.sent);
  if (!reply.sent) not_sent_message(command);
  return reply;
}

void not_sent_message(const Command& command) {
  // A command with an empty code shows nothing. An empty failure text falls back to the title,
  // with the code as the box's title.
  if (!command.code.empty()) test_mode_error(command.failure.empty() ? command.title : command.failure, command.code);
}

bool open_port() { return link::open_model_port(false); }

void close_port() { link::close_model_port(); }

void copy_answer(const link::Reply& reply) {
  rt::vars::assign("c_PODACI", reply.data);
  rt::vars::assign("c_STATUS", reply.status);
}

}  // namespace driver::receipts
