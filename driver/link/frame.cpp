#include "driver/link/frame.h"

#include "runtime/xbase_text.h"

namespace driver::link {

int next_sequence(double current) {
  double next = current + 1;
  if (!(next >= kFirstSequence && next <= kLastSequence)) return kFirstSequence;  // NaN too
  // A fraction set by a host stays within range; the byte takes its whole part.
  return static_cast<int>(next);
}

int length_byte(std::string_view data) { return static_cast<int>(data.size()) + 4 + 32; }

std::string check_bytes(std::string_view text) {
  unsigned sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  // A hex digit d goes out as 0x30 + d, so "A" is 0x3A, not "A".
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = static_cast<char>(0x30 + (sum & 0xF));
    sum >>= 4;
  }
  return out;
}

int hex_digit_value(std::string_view digit) {
  if (digit.size() != 1) return 0;
  char c = digit[0];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string build_frame(char command, std::string_view data, int sequence) {
  std::string body;
  body.reserve(data.size() + 4);
  body += static_cast<char>(length_byte(data));
  body += static_cast<char>(sequence);
  body += command;
  body += data;
  body += '\x05';
  std::string frame;
  frame.reserve(body.size() + 6);
  frame += '\x01';
  frame += body;
  frame += check_bytes(body);
  frame += '\x03';
  return frame;
}

bool is_command_frame(std::string_view bytes) { return bytes.size() >= 4 && bytes[0] == '\x01'; }

AnswerFit answer_fit(std::string_view command_frame, std::string_view answer_frame) {
  // 0x01 length sequence command ... 0x05 check(4) 0x03: at least ten bytes.
  const std::string_view& a = answer_frame;
  if (a.size() < 4 || a[2] != command_frame[2]) return AnswerFit::OtherSequence;
  if (a[3] != command_frame[3]) return AnswerFit::OtherCommand;
  if (a.size() < 10 || check_bytes(a.substr(1, a.size() - 6)) != a.substr(a.size() - 5, 4))
    return AnswerFit::WrongCheck;
  // A byte the line added or lost that the sum does not see (a 0x00) moves
  // every field after it: only the length byte and the separators at the
  // places it gives tell. The length counts the bytes from itself to the
  // 0x05; the 0x04 stands seven bytes before the 0x05.
  const size_t n = a.size();
  if (n < kMinSplitAnswer || static_cast<unsigned char>(a[1]) != 0x20 + (n - 6) || a[n - 13] != '\x04' ||
      a[n - 6] != '\x05')
    return AnswerFit::WrongLength;
  return AnswerFit::Fits;
}

std::string clean_answer(std::string_view raw) {
  std::string answer = rt::alltrim(raw);
  if (answer.empty() || (answer[0] != kSyn && answer[0] != kNak)) return answer;
  std::string kept;
  kept.reserve(answer.size());
  for (char c : answer)
    if (c != kSyn && c != kNak) kept += c;
  return kept;
}

bool is_no_answer(std::string_view answer) {
  std::string trimmed = rt::alltrim(answer);
  return trimmed.empty() || trimmed == "\t" || trimmed == "\r" || trimmed == "\n";
}

AnswerParts split_answer(std::string_view answer) {
  AnswerParts parts;
  std::string a = rt::alltrim(answer);
  size_t n = a.size();
  if (n < kMinSplitAnswer) return parts;
  // 1-based positions 5..n-13 are 0-based 4..n-14.
  parts.data = a.substr(4, n - 13 - 4);
  parts.status = a.substr(n - 12, 6);
  return parts;
}

std::string hex_text(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

}  // namespace driver::link
