/*
 * Sends the command with its code cleared, so no not-sent message can appear under the notice.
 * Once EC_K has taken the notice down, the original command's message is shown.
 */
#include "driver/service/noticed_exchange.h"

#include "platform/base/boxes.h"

namespace driver::service {

link::Reply noticed_exchange(link::Command command, std::string_view data) {
  link::Command quiet = command;
  quiet.code = {};
  base::EC_P();
  link::Reply reply = link::send_command(quiet, data, link::PortUse::OpenAndClose);
  base::EC_K();
  if (!reply.sent) link::not_sent_message(command);
  return reply;
}

}  // namespace driver::service
