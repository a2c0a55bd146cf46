// The simulated device: its state and the table of commands it knows. Each
// command has a handler that gives the data part of its answer; commands not
// in the table answer with an empty data part. Later features (receipts,
// reports, articles) add rows to the table and fields to the state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fpsim {

// What the status bytes say on a fresh device: a fiscalised one in sales mode
// (serial number, fiscal memory and tax rates programmed, memory formatted,
// the serial speed set), one not yet fiscalised (no fiscal receipts), or one
// with faults (printer error, faulty mechanism, no paper: nothing prints).
enum class Condition { Fiscal, Unfiscalised, Faulty };
std::string initial_status(Condition condition);

// True when status byte 5 shows fiscal mode (0x08): only then does the
// device open fiscal receipts.
bool fiscalised(const std::string& status);

struct DeviceState {
  std::string model = "FP550";  // a code of simulated_models.h
  // Service mode, which a person switches on the device; sales mode when
  // false. The clock is set, and on some models all articles deleted at once
  // (simulated_models.h), in service mode only.
  bool service_mode = false;
  std::string status = initial_status(Condition::Fiscal);  // six status bytes
  long frames = 0;                                         // good frames handled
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
// A command that prints is refused when the device cannot print (paper.h).
// The answer's status carries the refusal mark only when this command is
// refused.
std::string answer_data(DeviceState& state, uint8_t command, std::string_view data);

// A new answer's status: without the refusal mark of an earlier one.
void clear_refusal(DeviceState& state);
// A refused command: status byte 0 carries 0x02 in its answer; the answer is
// "F".
std::string refuse(DeviceState& state);
// A command done: the answer is `data`, without the refusal mark.
std::string accept(DeviceState& state, std::string data);

// Tests: the device as fpsim starts it as `model` (receipts, paper, day,
// articles and operators all fresh), fiscalised and in sales mode.
void reset_device(DeviceState& state, std::string_view model = "FP550");

}  // namespace fpsim
