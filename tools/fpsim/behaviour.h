// How the simulator misbehaves, per command: stay silent, answer late, send
// SYN first, split the answer into pieces, answer NAK, a broken frame, a wrong
// sequence, another command's byte, a byte changed or left out after the
// check bytes were made, a cut answer or raw bytes, or answer with given data
// or status.
//
// Rules come from --rule options and from the control file, one per line:
//   <cmd> <action> [arguments]        # comment
// <cmd> is two hex digits ("4A", "0x4A") or "*" for every command, or two
// hex digits, "/" and the start of the data ("6B/I", "6B/N": only the frames
// of that command whose data begins so). The most particular rule wins, field
// by field: command and data over command over "*". Actions:
//   silent | late MS | syn N [GAP_MS] | split BYTES [GAP_MS] | nak | broken |
//   badseq | othercmd HEX | length DELTA | flip POS HEX | omit POS |
//   insert POS HEX | truncate N | raw HEX... | data TEXT | datahex HEX... |
//   status HEX HEX HEX HEX HEX HEX | normal (clears that command's rules)
// broken: the last check byte off by one. othercmd: a sound frame that names
// command HEX. length: the length byte DELTA (+1, -1, ...) off, the check
// bytes made for the frame as sent. flip: the byte at POS is XORed with HEX,
// the check bytes kept as they were; omit: the byte at POS is left out;
// insert: the byte HEX is put in before the byte at POS (a 0x00 leaves the
// check bytes right). POS counts from 1 at the answer's first byte, or from
// -1 at its last (-2 is the last check byte).
// A line "mode service" puts the device into service mode, "mode sales" back
// into sales mode, as a person switches it; the device stays in the mode it
// is in while no line names one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fpsim {

struct Behaviour {
  std::optional<bool> silent;
  std::optional<int> late_ms;
  std::optional<int> syn_count;
  std::optional<int> syn_gap_ms;
  std::optional<int> split_bytes;
  std::optional<int> split_gap_ms;
  std::optional<bool> nak;
  std::optional<bool> broken;
  std::optional<bool> bad_sequence;
  std::optional<uint8_t> other_command;
  struct Flip {
    int position = 0;  // 1.. from the start, -1.. from the end
    uint8_t mask = 0;
  };
  std::optional<int> length_off;
  std::optional<Flip> flip;
  std::optional<int> omit;  // a position as flip's
  struct Insert {
    int position = 0;  // as flip's
    uint8_t byte = 0;
  };
  std::optional<Insert> insert;
  std::optional<int> truncate;
  std::optional<std::string> raw;
  std::optional<std::string> data;
  std::optional<std::string> status;

  // Fields set here win over `base`.
  Behaviour over(const Behaviour& base) const;
};

// The 0-based index of a rule's position in an answer of `size` bytes;
// nothing when it lies outside.
std::optional<size_t> answer_index(int position, size_t size);

class Rules {
 public:
  // Adds one rule line; false (and why in `error`) when it cannot be read.
  bool add_line(std::string_view line, std::string& error);
  // Adds every line of a text; the first bad line is reported in `error`.
  bool add_text(std::string_view text, std::string& error);
  Behaviour for_command(uint8_t command) const;
  // The mode a "mode" line asks for: true service, false sales; nothing when
  // no line names one (the last line that does wins).
  std::optional<bool> service_mode() const { return service_mode_; }
  // What applies to one frame (its command and data).
  Behaviour for_frame(uint8_t command, std::string_view data) const;

 private:
  Behaviour any_;
  std::optional<bool> service_mode_;
  std::map<uint8_t, Behaviour> per_command_;
  std::map<std::pair<uint8_t, std::string>, Behaviour> per_data_;
};

}  // namespace fpsim
