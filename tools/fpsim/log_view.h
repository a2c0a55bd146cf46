// The simulator's frame log for a person: one line per frame, with the
// direction, sequence number, command (and its name), the data as text and,
// for answers, the six status bytes. The operator password in an opening
// frame (0x30 "operator;password,till") shows as asterisks.
#pragma once

#include <string>
#include <string_view>

namespace fpsim {

// The readable form of a whole log (lines "RX ..", "TX ..", "BAD ..").
std::string readable_log(std::string_view log);

}  // namespace fpsim
