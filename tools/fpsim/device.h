// The simulated device: its state and the table of commands it knows. Each
// command has a handler that gives the data part of its answer; commands not
// in the table answer with an empty data part. Later features (receipts,
// reports, articles) add rows to the table and fields to the state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fpsim {

struct DeviceState {
  std::string status = std::string(6, '\x80');  // six status bytes, all flags clear
  long frames = 0;                              // good frames handled
};

using CommandHandler = std::string (*)(DeviceState& state, std::string_view data);

struct CommandEntry {
  uint8_t code;
  const char* name;
  CommandHandler handler;
};

// The entry for a command code, or nullptr when the device does not know it.
const CommandEntry* find_command(uint8_t code);

// The data part of the answer to one command (empty for unknown commands).
std::string answer_data(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
