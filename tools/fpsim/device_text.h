// Text as the simulated device has it: Windows-1251 bytes (its code page;
// ASCII stays ASCII), turned into UTF-8 for the paper roll, the display file
// and the readable log.
#pragma once

#include <string>
#include <string_view>

namespace fpsim {

std::string device_text_to_utf8(std::string_view bytes);

}  // namespace fpsim
