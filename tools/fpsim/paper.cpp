#include "tools/fpsim/paper.h"

#include <algorithm>
#include <cstdio>

#include "tools/fpsim/service_commands.h"

namespace fpsim {
namespace {

constexpr char kMechanismFaultBit = 0x10;  // status byte 0
constexpr char kNoPaperBit = 0x01;         // status byte 2

size_t g_width = 30;

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if (!continues_character(c)) ++n;
  return n;
}

// The bytes of the first `columns` characters of `s`.
size_t first_characters(std::string_view s, size_t columns) {
  size_t at = 0;
  for (size_t n = 0; at < s.size() && n < columns; ++n) {
    ++at;
    while (at < s.size() && continues_character(s[at])) ++at;
  }
  return at;
}

// The bytes of the first line a long line is broken into: up to its last
// blank that leaves at most the paper's width before it (a blank right after
// the width counts too), so that a word or a number is never cut; a word
// longer than the paper is cut where the paper ends. Indentation is no place
// to break.
size_t first_line_of(std::string_view line) {
  size_t fits = first_characters(line, g_width);
  if (fits == line.size()) return fits;
  size_t blank = line.substr(0, fits + 1).find_last_of(' ');
  if (blank == std::string_view::npos || line.substr(0, blank).find_first_not_of(' ') == std::string_view::npos)
    return fits;
  return blank;
}

}  // namespace

void set_paper_width(size_t columns) { g_width = columns > 0 ? columns : 1; }

size_t paper_width() { return g_width; }

std::string& paper_roll() {
  static std::string roll;
  return roll;
}

bool can_print(const DeviceState& state) {
  return (state.status[0] & kMechanismFaultBit) == 0 && (state.status[2] & kNoPaperBit) == 0;
}

void print(std::string_view line) {
  do {
    size_t piece = first_line_of(line);
    std::string_view head = line.substr(0, piece);
    bool broken_at_blank = piece < line.size() && line[piece] == ' ';
    if (broken_at_blank) head = head.substr(0, head.find_last_not_of(' ') + 1);
    paper_roll() += head;
    paper_roll() += '\n';
    line.remove_prefix(piece);
    // The blanks the line was broken at go with the break.
    if (broken_at_blank) line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
  } while (!line.empty());
}

void print_rule(char c) { print(std::string(g_width, c)); }

void print_two_sides(std::string_view left, std::string_view right) {
  size_t used = utf8_length(left) + utf8_length(right);
  print(std::string(left) + std::string(used < g_width ? g_width - used : 1, ' ') + std::string(right));
}

void print_centred(std::string_view text) {
  size_t n = utf8_length(text);
  print(n >= g_width ? std::string(text) : std::string((g_width - n) / 2, ' ') + std::string(text));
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
