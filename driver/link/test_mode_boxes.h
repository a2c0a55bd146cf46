// The device commands' own boxes, shown in test mode only: a named variable
// test_mod_rada_programa exists and holds a text (the host alone sets it).
// Outside test mode a command fails silently apart from the serial layer's
// boxes, and its caller learns of the failure from the result.
#pragma once

#include <string_view>

#include "runtime/value.h"

namespace driver::link {

bool test_mode();

// The base library's error or information box, the code as its title, in
// test mode only.
void test_mode_error(std::string_view text, std::string_view code);
void test_mode_message(std::string_view text, std::string_view code);

// CC__GRESKA / CC__PORUKA (text, code): the two above for the host. NIL.
rt::Value CC__GRESKA(const rt::Args& args);
rt::Value CC__PORUKA(const rt::Args& args);

}  // namespace driver::link
