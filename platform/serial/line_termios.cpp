// termios2 lets the line run at any rate (28800 is no standard termios speed):
// BOTHER in c_cflag with the rate in c_ispeed/c_ospeed.
#include "platform/serial/line_termios.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <cstring>

// Checks a LineSettings and writes it to a descriptor as a raw termios2 configuration. check()
// refuses bad fields, size_flag() and parity_flags() turn the accepted ones into c_cflag bits, and
// apply_line_settings() reads the current termios2, overwrites every mode field and control
// character, and writes it back.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace serial::detail {
namespace {

// Empty when every field is accepted, else the first refusal in the order baud, data bits, stop
// bits, parity; data_bits 9 gives "data bits 9 refused".
std::string check(const LineSettings& line) {
  if (line.baud <= 0) return "baud rate " + std::to_string(line.baud) + " refused";
  if (line.data_bits < 5 || line.data_bits > 8) return "data bits " + std::to_string(line.data_bits) + " refused";
  if (line.stop_bits != 1 && line.stop_bits != 2) return "stop bits " + std::to_string(line.stop_bits) + " refused";
  switch (line.parity) {
    case 'N':
    case 'n':
    case 'E':
    case 'e':
    case 'O':
    case 'o':
    case 'M':
    case 'm':
    case 'S':
    case 's':
      return "";
    default:
      return line.parity == '\0' ? std::string("empty parity refused")
                                 : std::string("parity '") + line.parity + "' refused";
  }
}

tcflag_t size_flag(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    // Reached only after check(), so the default stands for 8 data bits.
    default:
      return CS8;
  }
}

tcflag_t parity_flags(char parity) {
  switch (parity) {
    case 'E':
    case 'e':
      return PARENB;
    case 'O':
    case 'o':
      return PARENB | PARODD;
    case 'M':
    case 'm':
      return PARENB | PARODD | CMSPAR;
    case 'S':
    case 's':
      return PARENB | CMSPAR;
    default:
      return 0;
  }
}

}  // namespace

Status apply_line_settings(int fd, const LineSettings& line) {
  std::string refused = check(line);
  if (!refused.empty()) return Status::invalid(refused);

  struct termios2 tio;
  if (ioctl(fd, TCGETS2, &tio) != 0) return Status::io_error(std::string("TCGETS2: ") + std::strerror(errno));
  // Input parity checking is on only when parity is not N; breaks are ignored either way.
  tio.c_iflag = (line.parity == 'N' || line.parity == 'n') ? IGNBRK : (IGNBRK | INPCK);
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  tio.c_cflag = CREAD | CLOCAL | BOTHER | size_flag(line.data_bits) | parity_flags(line.parity) |
                (line.stop_bits == 2 ? CSTOPB : 0);
  // The input speed field is set to BOTHER too, so the kernel takes c_ispeed rather than following
  // the output rate.
  tio.c_cflag |= (BOTHER << IBSHIFT);
  tio.c_ispeed = static_cast<speed_t>(line.baud);
  tio.c_ospeed = static_cast<speed_t>(line.baud);
  for (auto& c : tio.c_cc) c = 0;
  // With VMIN and VTIME at 0 a read returns at once with what is buffered; the waiting is left to
  // poll() in the line clock.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (ioctl(fd, TCSETS2, &tio) != 0) return Status::io_error(std::string("TCSETS2: ") + std::strerror(errno));
  return Status();
}

}  // namespace serial::detail
