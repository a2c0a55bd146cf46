// The question every demo asks before it touches the device: ALERTBOX with
// the demo's lines joined by ";", the buttons "  DA  " and "  NE  ", the
// title prefix followed by the model code, colour "R". True only for the
// first button; any other answer or a closed box is a refusal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace driver::receipts {

bool demo_question(const std::vector<std::string>& lines, std::string_view title_prefix);

// The lines joined by ";" (the box's line break).
std::string join_lines(const std::vector<std::string>& lines);

// Seconds, to hundredths, on a clock that never goes back (a demo that runs
// over midnight still shows the time it took).
double elapsed_seconds_since(double start);
double clock_seconds();

}  // namespace driver::receipts
