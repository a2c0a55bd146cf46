// The simulated device's receipt side: fiscal and non-fiscal receipts, the
// paper they are printed on, the customer display and the articles (PLU)
// the receipts sell.
//
// Receipt states (one receipt at a time):
//
//   none --0x30 open (operator;password,till)--> fiscal
//     fiscal --0x34 sale--> fiscal           (before the first payment only)
//     fiscal --0x35 payment--> fiscal, paid   (D+owed / R+change)
//     fiscal, paid in full --0x38--> none     (printed, document number + 1)
//   none --0x26--> non-fiscal --0x2A line--> non-fiscal --0x27--> none
//
//   fiscal, no sale --0x35 without data--> settled --0x38--> none
//                                          (cancelled: no number, not booked)
//
// A command that its state does not allow answers "F" and leaves the state
// as it was: a second open, an open on a device not in fiscal mode, an open
// with an operator outside 1-8 or not with that operator's own password (the
// one its last password change set, article_commands_sim.h), a sale of
// an unknown article or after payment, a payment of an amount on a receipt
// with no sale, a close before any payment or with money still owed (so a
// receipt opened and closed at once stays open, as a real device keeps it),
// a card or cheque payment beyond the total, a sale whose quantity is not a
// plain number above zero with at most three decimals and ten digits before
// the point ("1", "0.001", "2.5"; not "1e1", " 1", "0x10", "inf", "0.0001" or
// "00000000001", platform/device/number_form.h) or whose price is not one with
// at most two decimals or is 0, and a sale or payment that would take an amount past
// what the answers carry: ten digits of para in the receipt's total and paid
// amount, the day's fields (per tax group and in all) and the operator's
// figures. The payment command without data
// pays the rest in cash. A receipt with no sale is never closed as fiscal: the
// payment of the rest settles it at nothing and the close cancels it (this is
// how the stuck-receipt recovery clears it). Status byte 2 carries 0x08 while
// a fiscal receipt is open and 0x20 while a non-fiscal one is; status byte 0
// carries 0x02 after a refused command.
//
// The receipt side is the one owner of the open receipt: what it accepted is
// what it printed, and a fiscal receipt that closes is booked into the day
// (service_commands.h) as printed, nothing else.
//
// Sales take their articles from the article memory (article_commands_sim.h).
// A receipt prints the VAT of each tax letter at the rate the letter had when
// it was sold (the device refuses new rates while a receipt is open). A closed
// receipt counts for the operator who opened it (operator figures).
//
// Amounts are para and quantities thousandths, in integers: a line is worth
// quantity × price and the VAT of a tax letter value × rate / (100 + rate),
// each rounded to the para with the half away from zero. Texts are the
// device's Windows-1251 bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "tools/fpsim/device.h"

namespace fpsim {

constexpr size_t kDisplayWidth = 20;

struct ReceiptState {
  enum class Open { None, Fiscal, NonFiscal };
  Open open = Open::None;
  int lines = 0;
  long long total = 0;
  long long paid = 0;
  long long paid_by_card = 0;
  long long paid_by_cheque = 0;
  bool payment_made = false;
  std::map<char, long long> by_letter;  // the open receipt's value per tax letter
  std::map<char, long long> rate_by_letter;  // the VAT rate of each letter at its sale, 1/100 %
  size_t operator_index = 0;              // who opened the receipt (0 = operator 1)
  // The last fiscal receipt's figures, reported by the status after it closed.
  int last_lines = 0;
  long long last_total = 0;
  long long last_paid = 0;
  long long last_document = 0;

  std::string display_upper;
  std::string display_lower;
};

// The one simulated device's receipt state.
ReceiptState& receipt_state();

// Command handlers (device.cpp's table).
std::string open_fiscal(DeviceState& state, std::string_view data);
std::string sell(DeviceState& state, std::string_view data);
std::string pay(DeviceState& state, std::string_view data);
std::string close_fiscal(DeviceState& state, std::string_view data);
std::string transaction_status(DeviceState& state, std::string_view data);
// The last document's number, 7 digits; on a model that puts the count first
// (simulated_models.h) "<fiscal receipts of the day, 4 digits>,<number>".
std::string last_document(DeviceState& state, std::string_view data);
std::string open_non_fiscal(DeviceState& state, std::string_view data);
std::string print_non_fiscal(DeviceState& state, std::string_view data);
std::string close_non_fiscal(DeviceState& state, std::string_view data);
std::string feed_paper(DeviceState& state, std::string_view data);
std::string cut_paper(DeviceState& state, std::string_view data);
std::string clear_display(DeviceState& state, std::string_view data);
std::string display_upper(DeviceState& state, std::string_view data);
std::string display_lower(DeviceState& state, std::string_view data);
std::string display_both(DeviceState& state, std::string_view data);
std::string display_clock(DeviceState& state, std::string_view data);

// The display as a framed two-line picture (UTF-8).
std::string display_picture();

}  // namespace fpsim
