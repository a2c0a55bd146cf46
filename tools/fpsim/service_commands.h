// The simulated device's service side: beep, diagnostics, drawer, the
// fiscal-memory number and test, the clock, the VAT rates, the daily Z and X
// reports, the periodic and per-article reports and the running totals of
// the day.
//
// The day's totals are kept from the receipts the device has seen: every
// frame passes through service_answer(), which follows the fiscal receipts
// (0x30 open, 0x34 sale, 0x35 payment, 0x38 close) on its own, whoever
// answers those frames, taking each sold article's tax group from the article
// memory. A receipt counts when it is closed; the Z report (0x45 "0...")
// keeps the day as the last report and starts a new day at zero, the sold
// quantities of the articles included. Amounts are in para.
//
// Status bytes are the device's (DeviceState::status); fault bits are set
// with the "status" rule (behaviour.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/fpsim/device.h"

namespace fpsim {

struct DayTotals {
  std::array<long long, 9> groups{};  // per tax group 0..8
  long long cash = 0;
  long long card = 0;
  long long cheque = 0;
  long long discounts = 0;
  long long receipts = 0;  // fiscal receipts closed
  long long total() const;
};

struct ServiceState {
  DayTotals day;
  DayTotals last_report;         // the day closed by the last Z report
  std::string last_report_date;  // DDMMYY, "" before the first Z
  long long reports = 0;         // Z reports made
  long long all_receipts = 0;    // fiscal receipts since the start
  long long clock_offset_s = 0;  // device clock minus the computer's
  std::string vat_flags = "010110000";
  std::array<std::string, 9> vat_rates{"0", "0", "0", "20", "10", "0", "0", "0", "0"};

  // The receipt being written.
  bool receipt_open = false;
  std::array<long long, 9> receipt_groups{};
  long long receipt_card = 0;
  long long receipt_cheque = 0;
};

// The one simulated device's service state (fpsim runs one device).
ServiceState& service_state();

// Follows every frame; gives the data part of the answer for the commands
// this side answers, nothing for the others (the command table answers them).
std::optional<std::string> service_answer(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
