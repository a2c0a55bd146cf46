/*
 * Turns one command and its data into the data part of the simulated device's answer, and keeps
 * the refusal bit of status byte 0 in step with that answer. answer_data clears the bit first,
 * refuses printing commands when nothing can print, then lets the service and article handlers
 * claim the command before it falls back to the local table. Handlers finish through accept or
 * refuse, which clear or set that bit. reset_device returns this state and the receipt, service,
 * article and paper state to a fresh start.
 */
#include "tools/fpsim/device.h"

#include <algorithm>
#include <iterator>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/service_commands.h"
#include "tools/fpsim/simulated_models.h"

namespace fpsim {
namespace {

constexpr char kRefusedBit = 0x02;     // status byte 0
constexpr char kFiscalModeBit = 0x08;  // status byte 5

// Handler for table commands whose answer has an empty data part.
std::string no_data(DeviceState&, std::string_view) { return ""; }

// The order of rows does not matter; codes are unique.
const CommandEntry kCommands[] = {
    {0x21, "clear display", clear_display},
    {0x23, "display lower line", display_lower},
    {0x26, "open non-fiscal receipt", open_non_fiscal},
    {0x27, "close non-fiscal receipt", close_non_fiscal},
    {0x2A, "print non-fiscal line", print_non_fiscal},
    {0x2C, "paper feed", feed_paper},
    {0x2D, "paper cut", cut_paper},
    {0x2F, "display upper line", display_upper},
    {0x30, "open fiscal receipt", open_fiscal},
    {0x34, "sale", sell},
    {0x35, "payment", pay},
    {0x38, "close fiscal receipt", close_fiscal},
    {0x3F, "display date and time", display_clock},
    {0x4A, "status", no_data},
    {0x4C, "transaction status", transaction_status},
    {0x50, "beep", no_data},
    {0x64, "display both lines", display_both},
    {0x71, "last document number", last_document},
};

// Commands that put something on paper: receipts, paper moves, reports.
constexpr uint8_t kPrinting[] = {0x26, 0x27, 0x2A, 0x2C, 0x2D, 0x30, 0x34, 0x35, 0x38, 0x45, 0x47, 0x4F, 0x69, 0x6F};

// Codes missing from kCommands are listed too, because answer_data runs this check before any
// handler claims the command.
bool prints(uint8_t command) {
  return std::find(std::begin(kPrinting), std::end(kPrinting), command) != std::end(kPrinting);
}

}  // namespace

// A status shorter than six bytes counts as not fiscalised.
bool fiscalised(const std::string& status) { return status.size() > 5 && (status[5] & kFiscalModeBit) != 0; }

std::string initial_status(Condition condition) {
  // Byte 3 0x08: serial speed set. Byte 5: 0x20 serial and fiscal-memory
  // numbers programmed, 0x10 tax rates set, 0x08 fiscal mode, 0x02 fiscal
  // memory formatted.
  std::string s = "\x80\x80\x80\x88\x80\xBA";
  // Each condition starts from the fiscal bytes. Unfiscalised leaves only 0x80 in byte 5, clearing
  // its fiscal-mode and programming bits.
  switch (condition) {
    case Condition::Fiscal:
      break;
    case Condition::Unfiscalised:
      s[5] = '\x80';
      break;
    case Condition::Faulty:
      s[0] = static_cast<char>(0x80 | 0x20 | 0x10);
      s[2] = static_cast<char>(0x80 | 0x01);
      break;
  }
  return s;
}

// A linear scan; codes are unique, so the first match is the only one.
const CommandEntry* find_command(uint8_t code) {
  for (const CommandEntry& e : kCommands)
    if (e.code == code) return &e;
  return nullptr;
}

std::string answer_data(DeviceState& state, uint8_t command, std::string_view data) {
  // A mark left by the previous command must not reach this answer. A refusal further on sets it
  // again.
  clear_refusal(state);
  if (prints(command) && !can_print(state)) return refuse(state);
  // The service and article handlers take precedence over the table. Either one answering, even
  // with an empty string, ends the lookup.
  if (std::optional<std::string> service = service_answer(state, command, data)) return *service;
  if (std::optional<std::string> article = article_sim_answer(state, command, data)) return *article;
  const CommandEntry* e = find_command(command);
  return e == nullptr ? std::string() : e->handler(state, data);
}

std::string refuse(DeviceState& state) {
  state.status[0] = static_cast<char>(state.status[0] | kRefusedBit);
  return "F";
}

void clear_refusal(DeviceState& state) { state.status[0] = static_cast<char>(state.status[0] & ~kRefusedBit); }

std::string accept(DeviceState& state, std::string data) {
  clear_refusal(state);
  return data;
}

void reset_device(DeviceState& state, std::string_view model) {
  // Assigning a fresh DeviceState brings back the fiscal status and sales mode.
  state = DeviceState();
  state.model = model;
  // These accessors hold state outside DeviceState, so a test would otherwise see receipts and
  // articles left over from an earlier one.
  receipt_state() = ReceiptState();
  service_state() = ServiceState();
  article_sim_state() = ArticleSimState();
  paper_roll().clear();
  // This runs after the model is stored, because the width is looked up from the model.
  set_paper_width(static_cast<size_t>(simulated_model(state.model).paper_columns));
}

}  // namespace fpsim
