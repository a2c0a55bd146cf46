/*
 * Runs the device's receipt commands over one shared ReceiptState: open_fiscal resets the receipt
 * and prints its header, sell adds lines, pay prints the total once and records each payment by
 * mode, and close_fiscal prints change and VAT, books the receipt into the day and the operator's
 * figures, then prints the document end. Every handler returns through refuse or through answer,
 * which first rewrites the open-receipt bits of status byte 2. Fiscal and non-fiscal receipts
 * share the one open field, so at most one receipt of either kind is open. The display commands
 * only store text, which display_picture frames.
 */
#include "tools/fpsim/receipt_commands.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/service_commands.h"
#include "tools/fpsim/simulated_models.h"

namespace fpsim {
namespace {

// Bits of status byte 2; answer clears both and then sets at most one, taken from
// receipt_state().open.
constexpr char kFiscalOpenBit = 0x08;
constexpr char kNonFiscalOpenBit = 0x20;

// Printed centred, one line each, after the opening rule of every fiscal receipt.
const char* const kShopHeader[] = {"DEMO PRODAVNICA", "Knez Mihailova 1, Beograd", "PIB 100000000"};

// Puts the open-receipt bits into the status after every receipt command.
std::string answer(DeviceState& state, std::string data) {
  const ReceiptState& r = receipt_state();
  // Both bits are cleared first, so the answer to a close no longer carries the bit of the receipt
  // it closed.
  char byte2 = static_cast<char>(state.status[2] & ~(kFiscalOpenBit | kNonFiscalOpenBit));
  if (r.open == ReceiptState::Open::Fiscal) byte2 = static_cast<char>(byte2 | kFiscalOpenBit);
  if (r.open == ReceiptState::Open::NonFiscal) byte2 = static_cast<char>(byte2 | kNonFiscalOpenBit);
  state.status[2] = byte2;
  return accept(state, std::move(data));
}

// Zero-padded to width, e.g. digits(42, 7) gives "0000042"; a number wider than width is printed
// whole.
std::string digits(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, n);
  return buf;
}

// The VAT held in the receipt's amounts, per tax letter, at the rates the
// letters had when they were sold.
void print_vat(const ReceiptState& r) {
  // The map orders letters by byte, so the VAT lines come in that order; sell fills both maps for
  // each letter it sells, and a letter without a kept rate would print at 0 %.
  for (const auto& [letter, value] : r.by_letter) {
    auto kept = r.rate_by_letter.find(letter);
    long long rate = kept == r.rate_by_letter.end() ? 0 : kept->second;
    print_two_sides("PDV " + device_text_to_utf8(std::string(1, letter)) + " " + money(rate) + "%",
                    money(vat_in(value, rate)));
  }
  if (!r.by_letter.empty()) print_rule();
}

// Whether the answers can carry `value` more para on the open receipt: in its
// total and, once it closes, in the day's fields and its operator's figures.
// The receipt's total and each tax group of the day are parts of the day's
// total, so the day's total stops them too.
bool can_take(const ReceiptState& r, long long value) {
  // Limits apply to the receipt's total after this line, e.g. a total of 9999999999 para plus a
  // 1-para line is refused.
  long long total_after = r.total + value;
  return day_can_take(total_after) && operator_can_take(r.operator_index, total_after);
}

// The closed receipt as the day books it: value per tax group and how it
// was paid (cash takes what card and cheque did not, change included).
void book(const ReceiptState& r) {
  ClosedReceipt closed;
  for (const auto& [letter, value] : r.by_letter) {
    // The group is the letter's position in kTaxLetters; a letter not found there adds to no
    // group.
    size_t group = kTaxLetters.find(letter);
    if (group != std::string::npos) closed.groups[group] += value;
  }
  closed.card = r.paid_by_card;
  closed.cheque = r.paid_by_cheque;
  book_receipt(closed);
}

// Any mode other than P or C prints as card; pay only gets here with P, C or D.
const char* payment_name(char mode) {
  switch (mode) {
    case 'P':
      return "GOTOVINA";
    case 'C':
      return "ČEK";
    default:
      return "KARTICA";
  }
}

}  // namespace

ReceiptState& receipt_state() {
  static ReceiptState state;
  return state;
}

std::string open_fiscal(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  // Data must be "operator;password,till" with the comma after the semicolon; the till is
  // everything after the comma.
  size_t semi = data.find(';'), comma = data.find(',');
  if (r.open != ReceiptState::Open::None || !fiscalised(state.status) || semi == std::string_view::npos ||
      comma == std::string_view::npos || comma < semi)
    return refuse(state);
  std::optional<size_t> op = operator_with_password(data.substr(0, semi), data.substr(semi + 1, comma - semi - 1));
  if (!op) return refuse(state);
  // Only the open receipt's fields are reset; last_* and last_document survive, so numbering and
  // the status after the last close go on.
  r.open = ReceiptState::Open::Fiscal;
  r.operator_index = *op;
  r.rate_by_letter.clear();
  r.lines = 0;
  r.total = r.paid = r.paid_by_card = r.paid_by_cheque = 0;
  r.payment_made = false;
  r.by_letter.clear();
  print_rule('=');
  for (const char* line : kShopHeader) print_centred(line);
  print_two_sides("KASIR " + std::string(data.substr(0, semi)), "KASA " + std::string(data.substr(comma + 1)));
  print_rule();
  // The answer is the number this receipt will get when it closes; non-fiscal closes raise the
  // same counter, so both kinds share one sequence.
  return answer(state, digits(r.last_document + 1, 7));
}

std::string sell(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal || r.payment_made || data.empty() || data[0] != 'S') return refuse(state);
  std::string_view rest = data.substr(1);
  // Data is "S<plu>[*<quantity>[#<price>]]", e.g. "S1*1#2.50" gives plu "1", quantity "1" and
  // price "2.50"; without '*' the quantity is "1" and no price can be given.
  size_t star = rest.find('*');
  std::string_view plu_text = rest.substr(0, star);
  std::string_view quantity = star == std::string_view::npos ? "1" : rest.substr(star + 1);
  std::optional<std::string_view> price_text;
  if (size_t hash = quantity.find('#'); hash != std::string_view::npos) {
    price_text = quantity.substr(hash + 1);
    quantity = quantity.substr(0, hash);
  }
  long long thousandths = 0, unit = 0, value = 0;
  DeviceArticle* article = find_article(plu_text);
  if (article == nullptr || !parse_quantity(quantity, thousandths)) return refuse(state);
  // A price given in the sale is one the article could be programmed at:
  // never 0.
  if (!price_text)
    unit = article->price;
  else if (!parse_amount(*price_text, unit) || unit == 0)
    return refuse(state);
  // Nothing has changed before this check, so a refused sale leaves the receipt exactly as it was.
  if (!line_value(thousandths, unit, value) || !can_take(r, value)) return refuse(state);
  r.total += value;
  r.by_letter[article->letter] += value;
  // try_emplace keeps the rate from the letter's first sale on this receipt; later sales of that
  // letter do not overwrite it.
  r.rate_by_letter.try_emplace(article->letter, tax_rate_of(article->letter));
  ++r.lines;
  record_sale(*article, thousandths, value);
  std::string letter = device_text_to_utf8(std::string(1, article->letter));
  print_two_sides(device_text_to_utf8(article->name), letter);
  // The quantity is printed as it was sent, e.g. "007", not normalised.
  print_two_sides("  " + std::string(quantity) + " x " + money(unit), money(value));
  return answer(state, "P");
}

std::string pay(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal) return refuse(state);
  char mode = 'P';
  long long amount = 0;
  if (data.empty()) {
    // Without data the rest is paid in cash; when nothing is owed the amount is 0, which is
    // accepted even on a receipt with no sale.
    amount = r.total > r.paid ? r.total - r.paid : 0;
  } else {
    mode = data[0];
    if ((mode != 'P' && mode != 'C' && mode != 'D') || data.size() < 3 || data[1] != '+' ||
        !parse_amount(data.substr(2), amount))
      return refuse(state);
    // Card and cheque pay no more than the total; cash no more than the
    // transaction status can show as paid.
    if (r.lines == 0 || (mode != 'P' && r.paid + amount > r.total) || r.paid + amount > kLargestAmount)
      return refuse(state);
  }
  if (r.lines == 0) {  // nothing sold: settled at nothing, nothing printed
    r.payment_made = true;
    return answer(state, "R+0");
  }
  // UKUPNO is printed only at the first payment; payment_made then also stops further sales.
  if (!r.payment_made) print_rule();
  if (!r.payment_made) print_two_sides("UKUPNO", money(r.total));
  r.payment_made = true;
  r.paid += amount;
  if (mode == 'C') r.paid_by_cheque += amount;
  if (mode == 'D') r.paid_by_card += amount;
  if (amount > 0) print_two_sides(payment_name(mode), money(amount));
  // Owed and change are plain para without padding, e.g. total 126843 paid 126843 gives "R+0".
  if (r.paid < r.total) return answer(state, "D+" + std::to_string(r.total - r.paid));
  return answer(state, "R+" + std::to_string(r.paid - r.total));
}

std::string close_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  // A close needs a payment and nothing owed; otherwise the receipt stays open.
  if (r.open != ReceiptState::Open::Fiscal || !r.payment_made || r.paid < r.total) return refuse(state);
  r.open = ReceiptState::Open::None;
  // A receipt with no lines takes no number, is not booked and does not count for the operator.
  if (r.lines == 0) {  // cancelled, not a fiscal document
    print_rule();
    print_document_end("PONIŠTEN ISEČAK");
    return answer(state, "");
  }
  if (r.paid > r.total) print_two_sides("KUSUR", money(r.paid - r.total));
  print_rule();
  print_vat(r);
  // The last_* figures are what transaction_status reports once the receipt is closed.
  r.last_lines = r.lines;
  r.last_total = r.total;
  r.last_paid = r.paid;
  ++r.last_document;
  book(r);
  count_for_operator(r.operator_index, r.lines, r.total);
  print_document_end("ФИСКАЛНИ ИСЕЧАК", r.last_document);
  return answer(state, digits(r.last_document, 7));
}

std::string transaction_status(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (data != "T") return refuse(state);
  bool open = r.open == ReceiptState::Open::Fiscal;
  // E.g. an open receipt of 2 lines, total 126843 and nothing paid answers
  // "1,0002,0000126843,0000000000".
  return answer(state, std::string(open ? "1" : "0") + "," + digits(open ? r.lines : r.last_lines, 4) + "," +
                           digits(open ? r.total : r.last_total, 10) + "," + digits(open ? r.paid : r.last_paid, 10));
}

std::string last_document(DeviceState& state, std::string_view) {
  std::string number = digits(receipt_state().last_document, 7);
  // On such a model the day's receipt count, four digits, goes before the number.
  if (simulated_model(state.model).number_after_count)
    number = digits(service_state().day.receipts, 4) + "," + number;
  return answer(state, number);
}

std::string open_non_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::None) return refuse(state);
  r.open = ReceiptState::Open::NonFiscal;
  print_rule('=');
  print_centred("NEFISKALNI ISEČAK");
  print_rule();
  return answer(state, "");
}

std::string print_non_fiscal(DeviceState& state, std::string_view data) {
  if (receipt_state().open != ReceiptState::Open::NonFiscal) return refuse(state);
  print(device_text_to_utf8(data));
  return answer(state, "");
}

std::string close_non_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::NonFiscal) return refuse(state);
  r.open = ReceiptState::Open::None;
  ++r.last_document;
  print_rule();
  print_document_end("NEFISKALNI ISEČAK", r.last_document);
  return answer(state, "");
}

std::string feed_paper(DeviceState& state, std::string_view data) {
  // Only the text before the first comma counts; text atoi cannot read gives 0 lines, which is
  // accepted.
  int lines = std::atoi(std::string(data.substr(0, data.find(','))).c_str());
  if (lines < 0 || lines > 99) return refuse(state);
  for (int i = 0; i < lines; ++i) print("");
  return answer(state, "");
}

std::string cut_paper(DeviceState& state, std::string_view) {
  print_centred("- - - REZ - - -");
  return answer(state, "");
}

std::string clear_display(DeviceState& state, std::string_view) {
  receipt_state().display_upper.clear();
  receipt_state().display_lower.clear();
  return answer(state, "");
}

std::string display_upper(DeviceState& state, std::string_view data) {
  // The display holds at most kDisplayWidth bytes of the device's text per line; longer data is
  // cut.
  receipt_state().display_upper = std::string(data.substr(0, kDisplayWidth));
  return answer(state, "");
}

std::string display_lower(DeviceState& state, std::string_view data) {
  receipt_state().display_lower = std::string(data.substr(0, kDisplayWidth));
  return answer(state, "");
}

std::string display_both(DeviceState& state, std::string_view data) {
  receipt_state().display_upper = std::string(data.substr(0, kDisplayWidth));
  // The first kDisplayWidth bytes go to the upper line and the next kDisplayWidth to the lower;
  // shorter data leaves the lower line empty.
  receipt_state().display_lower =
      data.size() > kDisplayWidth ? std::string(data.substr(kDisplayWidth, kDisplayWidth)) : "";
  return answer(state, "");
}

std::string display_clock(DeviceState& state, std::string_view) {
  std::string clock = device_clock_text();  // dd-mm-yy hh:mm:ss
  // The first 8 characters of the clock text are the date and those from position 9 on are the
  // time.
  receipt_state().display_upper = "DATUM   " + clock.substr(0, 8);
  receipt_state().display_lower = "VREME   " + clock.substr(9);
  return answer(state, "");
}

std::string display_picture() {
  const ReceiptState& r = receipt_state();
  auto line = [](const std::string& bytes) {
    // Each line is cut or padded to kDisplayWidth in device bytes before conversion, so every
    // framed line is equally wide.
    std::string padded = bytes.substr(0, kDisplayWidth);
    padded.resize(kDisplayWidth, ' ');
    return "|" + device_text_to_utf8(padded) + "|\n";
  };
  std::string frame = "+" + std::string(kDisplayWidth, '-') + "+\n";
  return frame + line(r.display_upper) + line(r.display_lower) + frame;
}

}  // namespace fpsim
