// The fiscal device's frames, as pure functions on byte strings (no port).
//
// Command frame (sent):
//   0x01 | length | sequence | command | data... | 0x05 | check x4 | 0x03
//   length   = 0x20 + 4 + data bytes (the bytes from length to 0x05)
//   sequence = 0x20..0x7E
//   check    = the sum of the bytes from length to 0x05 as four hex digits,
//              most significant first, each sent as 0x30 + digit value
//
// Answer frame (received), positions 1-based in the cleaned answer of n bytes:
//   1 start | 2 length | 3 sequence | 4 command | 5..n-13 data |
//   n-12 0x04 | n-11..n-6 six status bytes | n-5 0x05 | n-4..n-1 check | n end
// A read takes as the answer only a frame that answers the command frame
// sent (answer_fit: its sequence and command byte, its check bytes, its
// length byte and separators); the split then reads by position, and an
// answer of fewer than 17 bytes has neither data nor status.
#pragma once

#include <string>
#include <string_view>

namespace driver::link {

constexpr char kSyn = '\x16';
constexpr char kNak = '\x15';
constexpr int kFirstSequence = 32;     // 0x20
constexpr int kLastSequence = 126;     // 0x7E
constexpr size_t kMaxDataBytes = 219;  // keeps the length byte within one byte
constexpr size_t kMinSplitAnswer = 17;

// The sequence number after `current`: current + 1, brought back to 32 when
// it leaves 32..126.
int next_sequence(double current);

// The length byte's value for a data part: data bytes + 4 + 32.
int length_byte(std::string_view data);

// The four check bytes of a text: its byte sum as four upper-case hex digits,
// each as 0x30 + its value.
std::string check_bytes(std::string_view text);

// The value of one hex digit "0".."9", "A".."F"; any other text gives 0.
int hex_digit_value(std::string_view digit);

// A whole command frame. REQUIRES: data.size() <= kMaxDataBytes,
// sequence in 32..126.
std::string build_frame(char command, std::string_view data, int sequence);

// Whether an answer frame, as a read cut it out (from its 0x01 to its 0x03),
// answers a command frame: it carries the command frame's sequence byte
// (another one is a late answer to an earlier command) and command byte, its
// four check bytes are check_bytes() of its bytes from the length byte to the
// 0x05, and its length byte is 0x20 plus the count of those bytes, with the
// 0x04 and the 0x05 where that length puts them (a 0x00 the line added
// leaves the sum as it was; only the length shows it). The first of these
// that fails is told.
enum class AnswerFit { Fits, OtherSequence, OtherCommand, WrongCheck, WrongLength };
// REQUIRES: is_command_frame(command_frame).
AnswerFit answer_fit(std::string_view command_frame, std::string_view answer_frame);

// True when bytes begin as a command frame does (0x01, length, sequence,
// command), so that an answer to them can be recognised.
bool is_command_frame(std::string_view bytes);

// The answer as the exchange keeps it: trimmed of blanks, and when it begins
// with SYN or NAK, cleared of every SYN and NAK byte.
std::string clean_answer(std::string_view raw);

// True when the trimmed answer is empty or is one tab, CR or LF byte.
bool is_no_answer(std::string_view answer);

struct AnswerParts {
  std::string data;    // positions 5..n-13
  std::string status;  // positions n-11..n-6, six bytes; empty when n < 17
};

// Splits an answer (trimmed of blanks first) by position.
AnswerParts split_answer(std::string_view answer);

// Bytes as upper-case hex pairs with a blank between: "01 25 23".
std::string hex_text(std::string_view bytes);

}  // namespace driver::link
