// The simulator's side of the wire: cutting command frames out of the bytes
// that arrive, checking them, and building answers. Written apart from the
// driver's frame code on purpose, so that each checks the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fpsim {

struct CommandFrame {
  std::string bytes;  // the whole frame as received
  uint8_t sequence = 0;
  uint8_t command = 0;
  std::string data;
};

// The raw deletion packet, sent past the frame protocol: no length, sequence
// or check bytes of a frame.
inline constexpr std::string_view kRawDeletion{"\x02\x01\x0E\x00\x0F", 5};

struct Received {
  std::optional<CommandFrame> frame;  // a good frame
  bool raw_deletion = false;          // else: the raw deletion packet
  std::string bad;                    // else: the bytes of a bad frame ...
  std::string reason;                 // ... and why it is bad
};

// Accumulates line bytes and hands out one frame (good or bad) or raw
// deletion packet at a time. A frame runs from 0x01 to the first 0x03 that
// follows 0x05 and four bytes in 0x30..0x3F; other bytes before a 0x01 (an
// acknowledgement 0x06, noise) are dropped.
class FrameReader {
 public:
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  // Nothing when no complete frame is buffered yet.
  std::optional<Received> next();

 private:
  // Drops the bytes before the next 0x01, or before a 0x02 that may begin the
  // raw deletion packet; true when the packet is whole at the front.
  bool skip_to_start();

  std::string buffer_;
};

// The four check bytes (0x30 + hex digit) of the sum of the given bytes.
std::string sim_check(std::string_view bytes);

// An answer: 01 len seq cmd data 04 status(6) 05 check(4) 03.
std::string build_answer(uint8_t sequence, uint8_t command, std::string_view data, std::string_view status6);

// An answer's length byte set to `value` and its check bytes made anew for
// it (a frame whose length is wrong but whose sum is right).
void set_length_byte(std::string& answer, int value);

std::string to_hex(std::string_view bytes);

}  // namespace fpsim
