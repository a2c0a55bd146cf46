/*
 * Turns the simulator's hex frame log into text for a person. readable_log decodes the hex after
 * "RX " and "TX " into bytes and passes commands to command_line and answers to answer_line. Those
 * two pick sequence, command, data and status out by position and convert the data with
 * device_text_to_utf8. Other non-empty lines pass through unchanged.
 */
#include "tools/fpsim/log_view.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/fpsim/device.h"
#include "tools/fpsim/device_text.h"

namespace fpsim {
namespace {

// Each whitespace-separated word is read as base 16 and kept as one byte, so "31 3B" gives "1;".
std::string from_hex(std::string_view hex) {
  std::string out;
  std::istringstream in{std::string(hex)};
  for (std::string w; in >> w;) out += static_cast<char>(std::strtol(w.c_str(), nullptr, 16));
  return out;
}

std::string hex_byte(unsigned char b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string command_name(unsigned char code) {
  const CommandEntry* e = find_command(code);
  return e != nullptr ? e->name : "";
}

// Only for command 0x30, the characters between the first ';' and the first ',' become as many
// asterisks: "1;4826,1" gives "1;****,1". Without both signs, or with the comma first, the data is
// kept as it is.
std::string masked(unsigned char command, std::string data) {
  if (command != 0x30) return data;
  size_t semi = data.find(';'), comma = data.find(',');
  if (semi == std::string::npos || comma == std::string::npos || comma < semi) return data;
  return data.substr(0, semi + 1) + std::string(comma - semi - 1, '*') + data.substr(comma);
}

// "-> 21 30 open fiscal receipt  "1;****,1""
std::string command_line(const std::string& f) {
  // Ten bytes lie outside the data: four ahead of it (01, length, sequence, command) and six after
  // it (05, four check bytes, 03). An 18-byte frame thus carries 8 data bytes.
  if (f.size() < 10) return "-> (short frame)";
  auto seq = static_cast<unsigned char>(f[2]);
  auto cmd = static_cast<unsigned char>(f[3]);
  std::string data = masked(cmd, f.substr(4, f.size() - 10));
  std::string name = command_name(cmd);
  char head[64];
  std::snprintf(head, sizeof head, "-> #%02X %02X %-26s", seq, cmd, name.c_str());
  return head + ("\"" + device_text_to_utf8(data) + "\"");
}

// "<- 21 30 "0000001"  status 80 80 88 80 80 80"
std::string answer_line(const std::string& bytes) {
  // Bytes before the frame's 0x01, such as SYN, are shown after the padded head. The status is the
  // six bytes after the 0x04 that ends the data.
  size_t start = bytes.find('\x01');
  std::string prefix;
  for (size_t i = 0; i < bytes.size() && i < start; ++i)
    prefix += bytes[i] == '\x16'   ? "SYN "
              : bytes[i] == '\x15' ? "NAK "
                                   : hex_byte(static_cast<unsigned char>(bytes[i])) + " ";
  if (start == std::string::npos) return "<- " + prefix;
  std::string f = bytes.substr(start);
  size_t sep = f.find('\x04', 4);
  if (f.size() < 4 || sep == std::string::npos || sep + 7 > f.size()) return "<- " + prefix + "(broken answer)";
  auto seq = static_cast<unsigned char>(f[2]);
  auto cmd = static_cast<unsigned char>(f[3]);
  std::string status;
  for (size_t i = sep + 1; i < sep + 7; ++i) status += " " + hex_byte(static_cast<unsigned char>(f[i]));
  char head[64];
  std::snprintf(head, sizeof head, "<- #%02X %02X %-26s", seq, cmd, "");
  return head + prefix + "\"" + device_text_to_utf8(f.substr(4, sep - 4)) + "\"  status" + status;
}

}  // namespace

std::string readable_log(std::string_view log) {
  std::istringstream in{std::string(log)};
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("RX ", 0) == 0) {
      out += command_line(from_hex(line.substr(3))) + "\n";
    } else if (line.rfind("TX ", 0) == 0) {
      out += answer_line(from_hex(line.substr(3))) + "\n";
    } else if (!line.empty()) {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace fpsim
