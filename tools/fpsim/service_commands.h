// The simulated device's service side: beep, diagnostics, drawer, the
// fiscal-memory number and test, the clock, the VAT rates, the daily Z and X
// reports, the periodic and per-article reports and the running totals of
// the day.
//
// The day's totals hold the fiscal receipts the receipt side closed, as it
// printed them (book_receipt()), and nothing else. The Z report (0x45 "0...")
// prints the day, keeps it as the last report and starts a new day at zero,
// the sold quantities of the articles included; the X report prints the day
// so far. A daily report is refused while a receipt is open. Every report is
// printed on the paper roll. Amounts are in para.
//
// What the device refuses ("F"), as a fiscal device does:
//   0x53 programming of the VAT rates while a receipt is open and once the
//        device has sold since its last Z report (a receipt keeps the rate
//        of its sale; the day's groups keep one rate each), and rates that
//        are no number below 100 with at most two decimals
//   0x3D setting the clock outside service mode (device.h), to a date that
//        does not exist (31-02), to a moment before the last Z report, and
//        while a receipt is open
//   0x3C the summer/winter shift while a receipt is open, and one hour back
//        when that is before the last Z report
//   0x4F the periodic report of a period that is no pair of real dates
//        (ddmmyy,ddmmyy), is reversed, or ends after the device's today
//   0x5A, 0x59 the fiscal-memory number and test on a model without a fiscal
//        memory (POS printers)
//
// Per model (simulated_models.h): field 2 of the balance (0x6E) is the day's
// takings on a model whose balance carries a second total, else 0.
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
  long long last_report_at = -1;  // its moment on the device clock (seconds since 1970), -1 before
  long long reports = 0;         // Z reports made
  long long all_receipts = 0;    // fiscal receipts since the start
  long long clock_offset_s = 0;  // device clock minus the computer's
  std::string vat_flags = "010110000";
  std::array<std::string, 9> vat_rates{"0", "0", "0", "20", "10", "0", "0", "0", "0"};
};

// A fiscal receipt as it closed: its value per tax group and the parts paid
// by card and cheque (cash took the rest).
struct ClosedReceipt {
  std::array<long long, 9> groups{};
  long long card = 0;
  long long cheque = 0;
};
void book_receipt(const ClosedReceipt& receipt);

// The device clock as "dd-mm-yy hh:mm:ss".
std::string device_clock_text();

// The VAT rate that tax letter `letter` has now, in hundredths of a percent;
// 0 for no tax letter.
long long tax_rate_of(char letter);

// Whether the day's fields can still carry a receipt of `amount` para.
bool day_can_take(long long amount);

// The one simulated device's service state (fpsim runs one device).
ServiceState& service_state();

// The data part of the answer for the commands this side answers, nothing
// for the others (the command table answers them).
std::optional<std::string> service_answer(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
