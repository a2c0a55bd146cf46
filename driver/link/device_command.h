// A device command: one exchange (device_exchange.h) with the command's own
// byte, what it is for and its test-mode failure message. Receipts, service
// and articles all send through send_command.
//
// Besides what the exchange leaves, a command leaves lRet := whether the
// frame went out (unless the command keeps no result) and, when the frame was
// not sent, its test-mode error box (test_mode_boxes.h). c_PODACI and
// c_STATUS change only through copy_answer, which the caller decides on.
#pragma once

#include <string_view>

#include "driver/link/device_exchange.h"

namespace driver::link {

struct Command {
  char byte = 0;                  // the command byte
  std::string_view title = {};    // what the exchange is for
  std::string_view failure = {};  // test-mode text when the frame was not sent; empty: the title
  std::string_view code = {};     // test-mode code (the box's title); empty: no box
  bool keep_result = true;        // lRet := whether the frame went out
  // The caller tells a missing answer itself (no_answer_box.h), the device
  // still busy included: the exchange shows no still-busy box of its own.
  bool tells_no_answer = false;
};

// Exchanges the frame on the port as `port` says; lRet as keep_result says;
// when the frame was not sent, not_sent_message. Never raises.
Reply send_command(const Command& command, std::string_view data, PortUse port);

// The command's test-mode message for a frame that was not sent (none when
// the command has no code).
void not_sent_message(const Command& command);

// A command whose data was refused before any exchange (number_fields.h):
// lRet := .F. (unless the command keeps no result) and the test-mode
// message, as for a frame the port did not take. Nothing else changes: no
// sequence number is taken and the answer variables keep the last
// exchange's values.
void refused_before_sending(const Command& command);

// c_PODACI, c_STATUS := the reply's data and status parts.
void copy_answer(const Reply& reply);

}  // namespace driver::link
