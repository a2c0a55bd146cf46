// The common shape of a device command: one exchange through FP550_PROTOCOL,
// its result kept in lRet, and on a frame that was not sent the command's own
// message, shown only in test mode.
#pragma once

#include <string>
#include <string_view>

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
  char byte;                 // the command byte
  std::string_view title;    // third argument of FP550_PROTOCOL
  std::string_view failure;  // test-mode text when the frame was not sent
  std::string_view code;     // test-mode code (the box's title); empty: no box
};

// Exchanges the frame; lRet := the exchange result. open_and_close true opens
// and closes the port around the exchange, false uses the caller's open port.
bool send_command(const Command& command, std::string_view data, bool open_and_close);

// lRet as the last send_command left it: true when that frame went out.
bool last_frame_sent();

// c_PODACI, c_STATUS := cDataString, cStatusString (the last answer's parts).
void copy_answer();
// The data part of the last answer.
std::string answer_data();

// Argument i when it is a text; the fallback when it is missing, NIL or of
// another type.
std::string text_arg(const rt::Args& args, size_t i, std::string_view fallback);

// The device model code in use (the named variable fp; "" when it holds none).
std::string model_code();

// OTVORIPORT() / ZATVORIPORT() for a series of commands on one port opening:
// the current model's port with the fiscal read time-out. A port that cannot
// be opened at all ends the program inside; false when it did not initialise.
bool open_port();
void close_port();

}  // namespace driver::receipts
