// The simulated device's paper roll: every document it prints (fiscal and
// non-fiscal receipts, reports), line by line, as UTF-8 text as wide as the
// model's paper (simulated_models.h). A line longer than the paper goes on
// in the next line, broken at a blank so that no word or number is cut (the
// blanks of the break are not printed); only a word longer than the paper is
// cut where the paper ends. No line is refused for its length.
//
// A document starts with a rule of "=" and ends with its number line, its
// title and a rule of "=" (print_document_end). A device whose status shows
// no paper or a faulty mechanism prints nothing: the commands that print
// refuse first (can_print).
#pragma once

#include <string>
#include <string_view>

#include "tools/fpsim/device.h"

namespace fpsim {

// The one roll of the simulated device.
std::string& paper_roll();

// The roll's width in characters, from the model (30 until one is set).
void set_paper_width(size_t columns);
size_t paper_width();

// True unless status byte 2 says there is no paper (0x01) or status byte 0
// that the mechanism is faulty (0x10).
bool can_print(const DeviceState& state);

void print(std::string_view line);
void print_rule(char c = '-');
// Left text and right text on one line; a text centred on one line.
void print_two_sides(std::string_view left, std::string_view right);
void print_centred(std::string_view text);
// The document's last lines: "BR: <number, seven digits>" (left out for 0:
// reports carry no document number) and the device's date and time, the
// title, the closing rule.
void print_document_end(std::string_view title, long long number = 0);

}  // namespace fpsim
