// What the simulator's tests send it and expect back, step by step, and the
// tax letters they program their articles with.
#pragma once

#include <string>

namespace fpsim {

// A command with its data, and the data of the answer expected.
struct Step {
  int command;
  std::string data;
  std::string answer;
};

// Tax groups 4 (Е) and 3 (Ђ), at 10 % and 20 % on a fresh device.
inline const std::string kVat10 = "\xC5", kVat20 = "\x80";

}  // namespace fpsim
