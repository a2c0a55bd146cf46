// Setting a line's parameters through termios2 (kept apart: the kernel's
// termios2 header cannot be included together with <termios.h>).
#pragma once

#include <string>

#include "platform/serial/serial_port.h"

namespace serial::detail {

// Raw mode, no flow control, receiver on, modem lines ignored; any positive
// baud rate (BOTHER). InvalidArgument for a value no line can take (the
// message says which), IOError when the device refuses the settings.
Status apply_line_settings(int fd, const LineSettings& line);

}  // namespace serial::detail
