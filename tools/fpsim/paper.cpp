#include "tools/fpsim/paper.h"

#include <cstdio>

#include "tools/fpsim/service_commands.h"

namespace fpsim {
namespace {

constexpr char kMechanismFaultBit = 0x10;  // status byte 0
constexpr char kNoPaperBit = 0x01;         // status byte 2

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

std::string& paper_roll() {
  static std::string roll;
  return roll;
}

bool can_print(const DeviceState& state) {
  return (state.status[0] & kMechanismFaultBit) == 0 && (state.status[2] & kNoPaperBit) == 0;
}

void print(std::string_view line) {
  paper_roll() += line;
  paper_roll() += '\n';
}

void print_rule(char c) { print(std::string(kPaperWidth, c)); }

void print_two_sides(std::string_view left, std::string_view right) {
  size_t used = utf8_length(left) + utf8_length(right);
  print(std::string(left) + std::string(used < kPaperWidth ? kPaperWidth - used : 1, ' ') + std::string(right));
}

void print_centred(std::string_view text) {
  size_t n = utf8_length(text);
  print(n >= kPaperWidth ? std::string(text) : std::string((kPaperWidth - n) / 2, ' ') + std::string(text));
}

void print_document_end(std::string_view title, long long number) {
  char no[16];
  std::snprintf(no, sizeof no, "BR: %07lld", number);
  print_two_sides(number > 0 ? no : "", device_clock_text());
  print_centred(title);
  print_rule('=');
  print("");
}

}  // namespace fpsim
