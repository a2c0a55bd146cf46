/*
 * Reads and builds the frames of the simulated device's serial line. FrameReader keeps received
 * bytes in buffer_; next drops bytes before a start, reports a whole kRawDeletion sequence, or
 * cuts out the first complete frame and checks its length byte and check sum. build_answer makes
 * an answer frame with the same length and check rules. set_length_byte rewrites an answer's
 * length byte and its check.
 */
#include "tools/fpsim/sim_frame.h"

#include <algorithm>
#include <cstdio>

namespace fpsim {
namespace {

bool is_check_byte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x30 && u <= 0x3F;
}

// Position of the end byte of the first complete frame tail, or npos.
size_t frame_end(const std::string& b) {
  // A tail is 05, four check bytes and 03, so index 5 is the first possible 03; an 03 inside data
  // without that tail before it is passed over.
  for (size_t i = 5; i < b.size(); ++i) {
    if (b[i] == '\x03' && b[i - 5] == '\x05' && is_check_byte(b[i - 4]) && is_check_byte(b[i - 3]) &&
        is_check_byte(b[i - 2]) && is_check_byte(b[i - 1]))
      return i;
  }
  return std::string::npos;
}

}  // namespace

std::string sim_check(std::string_view bytes) {
  unsigned sum = 0;
  for (char c : bytes) sum += static_cast<unsigned char>(c);
  std::string out(4, '\0');
  // The sum's low 16 bits become four nibbles, most significant first, each plus 0x30: a sum of
  // 0x1A3 gives "01:3".
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<char>(0x30 + (sum & 0xF));
    sum >>= 4;
  }
  return out;
}

bool FrameReader::skip_to_start() {
  for (;;) {
    // Any byte before the first 01 or 02 is dropped, and an empty search clears the buffer.
    size_t start = buffer_.find_first_of(std::string_view("\x01\x02", 2));
    if (start == std::string::npos) {
      buffer_.clear();
      return false;
    }
    buffer_.erase(0, start);
    if (buffer_[0] == '\x01') return false;
    std::string_view head(buffer_.data(), std::min(buffer_.size(), kRawDeletion.size()));
    // A byte that does not begin kRawDeletion is dropped alone and the search goes on; a partial
    // match keeps the bytes for the next call.
    if (head != kRawDeletion.substr(0, head.size())) {
      buffer_.erase(0, 1);
      continue;
    }
    return head.size() == kRawDeletion.size();  // else wait for the rest
  }
}

std::optional<Received> FrameReader::next() {
  if (skip_to_start()) {
    buffer_.erase(0, kRawDeletion.size());
    Received r;
    r.raw_deletion = true;
    return r;
  }
  if (buffer_.empty() || buffer_[0] != '\x01') return std::nullopt;
  size_t end = frame_end(buffer_);
  if (end == std::string::npos) return std::nullopt;
  std::string bytes = buffer_.substr(0, end + 1);
  buffer_.erase(0, end + 1);

  Received r;
  // 01 len seq cmd [data] 05 c c c c 03: at least 10 bytes.
  if (bytes.size() < 10) {
    r.bad = bytes;
    r.reason = "short";
    return r;
  }
  // The summed part runs from the length byte to the 05; a frame with no data has 4 such bytes, so
  // its length byte must be 0x24.
  std::string_view summed(bytes.data() + 1, bytes.size() - 6);
  auto len = static_cast<unsigned char>(bytes[1]);
  if (len != 0x20 + summed.size()) {
    r.bad = bytes;
    r.reason = "length";
    return r;
  }
  if (sim_check(summed) != bytes.substr(bytes.size() - 5, 4)) {
    r.bad = bytes;
    r.reason = "check";
    return r;
  }
  CommandFrame f;
  f.sequence = static_cast<uint8_t>(bytes[2]);
  f.command = static_cast<uint8_t>(bytes[3]);
  // Data lies between the command byte and the 05: the frame's size less ten framing bytes.
  f.data = bytes.substr(4, bytes.size() - 10);
  f.bytes = std::move(bytes);
  r.frame = std::move(f);
  return r;
}

// A status shorter than six bytes is padded with 0x80 and a longer one cut; with no data the body
// is 11 bytes, giving length 0x2B.
std::string build_answer(uint8_t sequence, uint8_t command, std::string_view data, std::string_view status6) {
  // The length byte counts, like a command frame's, the bytes from itself to
  // the 0x05, plus 0x20.
  std::string body(1, '\0');
  body += static_cast<char>(sequence);
  body += static_cast<char>(command);
  body += data;
  body += '\x04';
  body += status6.substr(0, 6);
  if (status6.size() < 6) body.append(6 - status6.size(), '\x80');
  body += '\x05';
  body[0] = static_cast<char>(0x20 + body.size());
  return "\x01" + body + sim_check(body) + "\x03";
}

// The given value is written as is, and the check is computed over it so the frame still sums
// correctly.
void set_length_byte(std::string& answer, int value) {
  answer[1] = static_cast<char>(value);
  std::string_view body = std::string_view(answer).substr(1, answer.size() - 6);
  answer.replace(answer.size() - 5, 4, sim_check(body));
}

// Upper-case hex pairs separated by blanks, as "01 2B".
std::string to_hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  for (char c : bytes) {
    std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", static_cast<unsigned char>(c));
    out += buf;
  }
  return out;
}

}  // namespace fpsim
