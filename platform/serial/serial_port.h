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
// How a read ends. There are two reads: the answer to a frame the caller
// sent (read_answer(), the frame exchange) and a plain read of whatever
// comes (read(), the raw receive). Both take only a complete frame that the
// caller's test takes, or with read() and no test, everything once a frame
// is complete; the time they wait by is the port's read time-out T and the
// line clock (line_clock.h).
//
// read_answer(port, is_answer, on_long_wait):
//   1. The wait for the answer's first byte lasts max(T, 500 ms) from the
//      moment the frame went out (the last send()), whatever T says.
//   2. Once a byte other than SYN has come, T bounds the quiet between bytes:
//      no byte for T ends the read with no answer (ReadEnd::Quiet), a partial
//      frame included.
//   3. Every SYN (0x16, the device is busy), inside a frame or between, and
//      the end of every frame the test refuses (a late answer to an earlier
//      command, a frame damaged on the line) or that began before the read
//      (the tail of an earlier answer) starts the wait of 1 again.
//   4. A frame the test takes ends the read at once; it is returned alone,
//      from its 0x01 to its 0x03 (bytes before and after it are dropped).
//      The test sees each frame once.
//   5. A line that stays busy (SYN after SYN) or never goes quiet is waited
//      for up to 60 s from the send: then ReadEnd::StillBusy, no answer.
//      When the read has lasted 2 s, on_long_wait is called once (the
//      caller shows that it waits), and the read goes on.
//   6. A hang-up or an I/O error ends it (ReadEnd::LineFailed), no answer.
// read(port) / read(port, is_answer): the raw receive, by T alone.
//   1. Nothing arrives within T: returns "".
//   2. A complete frame (0x01 ... 0x05, four check bytes 0x30..0x3F, 0x03):
//      without a test, returns at once with everything that arrived; with
//      one, as 4 above, a refused frame passed over.
//   3. No byte has come for T since the last one (SYN bytes count as bytes),
//      10 s have passed since the read began, or the line fails: returns ""
//      with a test (a partial or refused frame is no answer), else what
//      arrived.
// Either read of a port that is not open returns nothing at once. The port
// knows of frames only where one ends; what a frame must carry to answer the
// bytes sent (last_sent()) is the caller's test. A read never raises.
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

// The waits of the two reads (the note at the top of this file).
constexpr int kFirstByteMs = 500;     // the least wait for an answer's first byte
constexpr int kLongWaitMs = 2000;     // an answer waited for this long is noticed
constexpr int kBusyCapMs = 60000;     // the most an answer is waited for
constexpr int kRawReadCapMs = 10000;  // the most a raw receive lasts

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

// The read time-out T (milliseconds, negative counts as 0) both reads wait by.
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

// How a read ended.
enum class ReadEnd {
  Answer,      // a frame the test took (without a test: a complete frame)
  Quiet,       // no byte came for the wait: nothing, or no whole answer
  StillBusy,   // the line was still busy when the bound ran out
  LineFailed,  // hang-up or I/O error
  NotOpen,     // the port is not open
};
struct ReadResult {
  std::string bytes;  // the frame taken; without a test, what arrived
  ReadEnd end = ReadEnd::Quiet;
};

// The raw receive: ended as the note at the top of this file says; with a
// test, the first frame it takes, alone; without one, everything that arrived
// up to the first frame's end.
std::string read(int port, const FrameTest& is_answer);
std::string read(int port);

// The answer to the frame last sent on the port, waited for as the note at
// the top of this file says. on_long_wait (may be empty) is called once when
// the wait has lasted kLongWaitMs.
ReadResult read_answer(int port, const FrameTest& is_answer, const std::function<void()>& on_long_wait);

// The bytes of the last send() on the port ("" when nothing was sent since
// it was opened), for a caller's test of the answer.
std::string last_sent(int port);

// Closes the port; false when it was not open or the close failed.
[[nodiscard]] bool close(int port);
// Closes every open port (program end, tests).
void close_all();
bool is_open(int port);

// The read loop on a file descriptor, for the port layer and its tests: the
// waits a read keeps (all in milliseconds on the line clock).
struct ReadRules {
  int first_byte_ms = 0;  // for the first byte, and again after a SYN or a frame end when `restart`
  int quiet_ms = 0;       // the quiet that ends a read once bytes have come
  int cap_ms = kRawReadCapMs;
  bool restart = false;           // the answer's rules (SYN, frame ends) or the raw ones (every byte alike)
  long long begin_ms = -1;        // when the wait began (< 0: when the read begins)
  int long_wait_ms = kLongWaitMs;
  std::function<void()> on_long_wait;  // empty: nothing is noticed
};
// The rules of the raw receive with read time-out T.
ReadRules raw_rules(int timeout_ms);
// The rules of an answer's wait with read time-out T, from `sent_ms`.
ReadRules answer_rules(int timeout_ms, long long sent_ms);
ReadResult read_fd(int fd, const ReadRules& rules, const FrameTest* is_answer = nullptr);
constexpr char kFrameStart = '\x01';
constexpr char kSyn = '\x16';

// True when bytes[from..] completes an answer frame, i.e. some 0x03 at a
// position >= from is preceded by 0x05 and four bytes in 0x30..0x3F.
bool ends_answer_frame(std::string_view bytes, size_t from = 0);
// The position of the 0x03 ending that frame; npos when there is none.
size_t answer_frame_end(std::string_view bytes, size_t from = 0);

}  // namespace serial
