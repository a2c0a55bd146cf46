// The simulated device's article reading and its operators.
//
// Articles are the receipt side's table (receipt_commands.h); this side
// reads it with command 0x6B:
//   "X"        first free article number:  P,<five digits>
//   "R<plu>"   one article:                 P,<plu>,<letter>,<price>,<sold>,<name>
//   "F" / "N"  the first / next article in number order, the same answer
//              ("F" past the last one, or for an unknown number)
// The sold quantity of each article is followed from the sales (0x34) of the
// open fiscal receipt and forgotten when the article is deleted.
//
// Operators 1 to 8, each with a four-digit password (factory 4826), a name
// and its sales figures:
//   0x65 "<op>,<old>,<new>"   password change (refused for a wrong old one)
//   0x66 "<op>,<pwd>,<name>"  name
//   0x68 "<op>,<pwd>"         clears the operator's figures
//   0x69 ""                   report by operators (printed)
//   0x70 "<op>"               <receipts>,<sales>;<amount>,<discounts>;<amount>,
//                             <surcharges>;<amount>,<voids>;<amount>,<name>
// Each answers "P" when done and "F" when refused (an operator outside 1-8,
// a wrong password). The simulator keeps no sales per operator: its figures
// stay zero.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/fpsim/device.h"

namespace fpsim {

struct OperatorState {
  std::string password = "4826";
  std::string name;
};

struct ArticleSimState {
  std::array<OperatorState, 8> operators{};
  std::map<long long, double> sold;        // quantity sold per article number
  long long walk_position = -1;            // last article given by "F"/"N"
};

ArticleSimState& article_sim_state();

// Follows every frame; the data part of the answer for the commands this side
// answers, nothing for the others.
std::optional<std::string> article_sim_answer(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
