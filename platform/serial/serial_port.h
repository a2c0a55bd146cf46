// Serial ports by number, on termios. COM1 is port 1.
//
// Port n is the device KASA_COMn names (a USB adapter, a pseudo-terminal in
// tests), else /dev/ttyS{n-1}. The open ports live in one process-wide table
// in this library, so the host and every library see the same ports; the
// first open registers a program-end clean-up that closes them all.
//
// Life of a port: open() -> init() -> any number of flush/send/read -> close().
// Opening a port number that is already open closes the old handle first.
// Not thread-safe: one caller at a time, as the register has.
//
// How a read ends (read()):
//   1. Nothing arrives within the read time-out: returns "".
//   2. A complete frame is in (0x01 ... 0x05, four check bytes 0x30..0x3F,
//      0x03). Without a test, the read returns at once with everything that
//      arrived. With one (read(port, is_answer)), the frame alone, from its
//      0x01 to its 0x03, is handed to the test: a frame it takes ends the
//      read at once and is returned alone (bytes before and after it, SYN,
//      the tail of an earlier answer, a repeated frame, are dropped); a frame
//      it refuses (a late answer to an earlier command, a frame damaged on
//      the line: the caller judges) is passed over and the read goes on.
//      The test sees each frame once.
//   3. No byte has come for the read time-out since the last one (SYN bytes
//      count as bytes, so a busy device that keeps sending SYN keeps the read
//      alive), 10 s have passed since the read began, or the line fails
//      (hang-up, I/O error): returns "" with a test (a partial or refused
//      frame is no answer), else what arrived.
//   4. The port is not open: returns "".
// The port knows of frames only where one ends; what a frame must carry to
// answer the bytes sent (last_sent()) is the caller's test. A read never
// raises and never reports an error.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/status.h"

namespace serial {

// A failure's message names the device and the cause
// ("/dev/ttyS0: No such file or directory").
using Status = rt::Status;

// Line parameters as the settings file holds them.
struct LineSettings {
  long baud = 19200;  // any positive rate; non-standard ones (28800) via termios2
  char parity = 'N';  // N, E, O, M (mark) or S (space); lower case accepted
  int data_bits = 8;  // 5..8
  int stop_bits = 1;  // 1 or 2
};

constexpr int kHardReadCapMs = 10000;

// The device path of port n: $KASA_COMn when set and not empty, else
// /dev/ttyS{n-1}. Empty for n < 1.
std::string device_path(int port);

// Opens the port exclusively (TIOCEXCL and an advisory lock), non-blocking.
// NotFound when the device does not exist, IOError when it cannot be opened
// or is held by another process, InvalidArgument for a port number below 1.
// The message names the device path and the cause (open_failure_text).
Status open(int port);

// Why opening `path` failed with errno `error`, for the user: the path and
// the system's reason; for EACCES also that the user must be in the group
// that owns serial devices (dialout).
std::string open_failure_text(const std::string& path, int error);

// Raw 8-bit line with the given parameters, no flow control, and both
// buffers emptied. InvalidArgument when a parameter cannot be set (baud 0,
// an empty parity letter, 9 data bits) or the port is not open; IOError when
// the device refuses the settings.
Status init(int port, const LineSettings& line);

// The read time-out (milliseconds, negative counts as 0) used by read().
void set_read_timeout(int port, int timeout_ms);
int read_timeout(int port);

// Empties the receive buffer (bytes that came and were not read) or the send
// buffer (bytes not yet on the line). Nothing happens on a closed port.
void flush_receive(int port);
void flush_send(int port);

// Hands the bytes to the port. Returns how many stayed unsent: 0 when all
// were taken, the whole size when the port is not open; a line that takes no
// byte for a while (about 1 s plus the bytes' time on the wire) gives up.
size_t send(int port, std::string_view bytes);

// Whether a complete frame (from its 0x01 to its 0x03) is the answer sought.
using FrameTest = std::function<bool(std::string_view frame)>;

// One read, ended as the note at the top of this file says: with a test, the
// first frame it takes, alone; without one, everything that arrived up to
// the first frame's end.
std::string read(int port, const FrameTest& is_answer);
std::string read(int port);

// The bytes of the last send() on the port ("" when nothing was sent since
// it was opened), for a caller's test of the answer.
std::string last_sent(int port);

// Closes the port; false when it was not open or the close failed.
[[nodiscard]] bool close(int port);
// Closes every open port (program end, tests).
void close_all();
bool is_open(int port);

// The read loop on a file descriptor, for the port layer and its tests.
// timeout_ms: the quiet time that ends a read; cap_ms: the hard bound;
// is_answer: the test of a complete frame (nullptr: none).
constexpr char kFrameStart = '\x01';
std::string read_answer(int fd, int timeout_ms, int cap_ms = kHardReadCapMs, const FrameTest* is_answer = nullptr);

// True when bytes[from..] completes an answer frame, i.e. some 0x03 at a
// position >= from is preceded by 0x05 and four bytes in 0x30..0x3F.
bool ends_answer_frame(std::string_view bytes, size_t from = 0);
// The position of the 0x03 ending that frame; npos when there is none.
size_t answer_frame_end(std::string_view bytes, size_t from = 0);

}  // namespace serial
