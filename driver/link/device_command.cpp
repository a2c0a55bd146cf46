/*
 * Adds per-command bookkeeping around exchange(). send_command runs one exchange, records in lRet
 * whether the frame went out and shows the test-mode box when it did not. refused_before_sending
 * gives the same lRet and box when data is refused before any exchange.
 */
#include "driver/link/device_command.h"

#include "driver/link/test_mode_boxes.h"
#include "runtime/named_vars.h"

namespace driver::link {

Reply send_command(const Command& command, std::string_view data, PortUse port) {
  Reply reply = exchange(
      {.command = command.byte, .data = data, .port = port, .title = command.title, .tells_no_answer = command.tells_no_answer});
  // lRet reflects only whether the frame was sent, not whether an answer came back.
  if (command.keep_result) rt::vars::assign("lRet", reply.sent);
  if (!reply.sent) not_sent_message(command);
  return reply;
}

void not_sent_message(const Command& command) {
  // No code means no box; an empty failure text falls back to the title.
  if (!command.code.empty()) test_mode_error(command.failure.empty() ? command.title : command.failure, command.code);
}

void refused_before_sending(const Command& command) {
  if (command.keep_result) rt::vars::assign("lRet", false);
  not_sent_message(command);
}

void copy_answer(const Reply& reply) {
  rt::vars::assign("c_PODACI", reply.data);
  rt::vars::assign("c_STATUS", reply.status);
}

}  // namespace driver::link
