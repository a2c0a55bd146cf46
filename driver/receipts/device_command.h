// The common shape of a device command: one exchange (link/device_exchange.h),
// its result kept in lRet, and on a frame that was not sent the command's own
// message, shown only in test mode. Receipts, service and articles all send
// through send_command.
#pragma once

#include <string>
#include <string_view>

#include "driver/link/device_exchange.h"
#include "runtime/value.h"

namespace driver::receipts {

// Test mode: a named variable test_mod_rada_programa exists and holds a text.
bool test_mode();

// CC__GRESKA / CC__PORUKA (text, code): the base library's error or
// information box, the code as its title, in test mode only. NIL.
rt::Value CC__GRESKA(const rt::Args& args);
rt::Value CC__PORUKA(const rt::Args& args);
void test_mode_error(std::string_view text, std::string_view code);
void test_mode_message(std::string_view text, std::string_view code);

struct Command {
  char byte = 0;                  // the command byte
  std::string_view title = {};    // what the exchange is for
  std::string_view failure = {};  // test-mode text when the frame was not sent; empty: the title
  std::string_view code = {};     // test-mode code (the box's title); empty: no box
  bool keep_result = true;        // lRet := whether the frame went out
};

// Exchanges the frame on the port as `port` says; lRet as keep_result says;
// when the frame was not sent, not_sent_message.
link::Reply send_command(const Command& command, std::string_view data, link::PortUse port);

// The command's test-mode message for a frame that was not sent (none when
// the command has no code).
void not_sent_message(const Command& command);

// c_PODACI, c_STATUS := the reply's data and status parts.
void copy_answer(const link::Reply& reply);

// OTVORIPORT() / ZATVORIPORT() for a series of commands on one port opening:
// the current model's port with the fiscal read time-out. A port that cannot
// be opened at all ends the program inside; false when it did not initialise.
bool open_port();
void close_port();

}  // namespace driver::receipts
