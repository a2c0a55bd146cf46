#include "tools/fpsim/receipt_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/service_commands.h"

namespace fpsim {
namespace {

constexpr char kFiscalOpenBit = 0x08;
constexpr char kNonFiscalOpenBit = 0x20;
constexpr char kRefusedBit = 0x02;

const char* const kShopHeader[] = {"DEMO PRODAVNICA", "Knez Mihailova 1, Beograd", "PIB 100000000"};

std::string refused(DeviceState& state) {
  state.status[0] = static_cast<char>(state.status[0] | kRefusedBit);
  return "F";
}

// Puts the open-receipt bits into the status after every receipt command.
std::string answer(DeviceState& state, std::string data) {
  const ReceiptState& r = receipt_state();
  char byte2 = static_cast<char>(state.status[2] & ~(kFiscalOpenBit | kNonFiscalOpenBit));
  if (r.open == ReceiptState::Open::Fiscal) byte2 = static_cast<char>(byte2 | kFiscalOpenBit);
  if (r.open == ReceiptState::Open::NonFiscal) byte2 = static_cast<char>(byte2 | kNonFiscalOpenBit);
  state.status[2] = byte2;
  if (data != "F") state.status[0] = static_cast<char>(state.status[0] & ~kRefusedBit);
  return data;
}

// ---- text helpers ----

size_t utf8_length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

std::string centred(std::string_view text) {
  size_t n = utf8_length(text);
  return n >= kPaperWidth ? std::string(text) : spaces((kPaperWidth - n) / 2) + std::string(text);
}

// Left text and right text on one line of the paper.
std::string two_sides(std::string_view left, std::string_view right) {
  size_t used = utf8_length(left) + utf8_length(right);
  return std::string(left) + spaces(used < kPaperWidth ? kPaperWidth - used : 1) + std::string(right);
}

std::string digits(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", width, n);
  return buf;
}

void print(std::string_view line) {
  std::string& paper = receipt_state().paper;
  paper += line;
  paper += '\n';
}

std::tm device_time() {
  std::time_t now = std::time(nullptr) + static_cast<std::time_t>(service_state().clock_offset_s);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string date_text(const std::tm& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
  return buf;
}

std::string time_text(const std::tm& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

void print_rule(char c = '-') { print(std::string(kPaperWidth, c)); }

void print_document_footer(std::string_view title) {
  ReceiptState& r = receipt_state();
  std::tm t = device_time();
  print(two_sides("BR: " + digits(r.last_document, 7), date_text(t) + " " + time_text(t)));
  print(centred(title));
  print_rule('=');
  print("");
}

// The VAT held in the receipt's amounts, per tax letter, at the rates the
// device has programmed.
void print_vat(const ReceiptState& r) {
  for (const auto& [letter, value] : r.by_letter) {
    size_t group = kTaxLetters.find(letter);
    double rate = group == std::string::npos ? 0 : std::strtod(service_state().vat_rates[group].c_str(), nullptr);
    long long vat = std::llround(static_cast<double>(value) * rate / (100.0 + rate));
    char label[32];
    std::snprintf(label, sizeof label, " %.2f%%", rate);
    print(two_sides("PDV " + device_text_to_utf8(std::string(1, letter)) + label, money(vat)));
  }
  if (!r.by_letter.empty()) print_rule();
}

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
  size_t semi = data.find(';'), comma = data.find(',');
  if (r.open != ReceiptState::Open::None || semi == std::string_view::npos || comma == std::string_view::npos ||
      comma < semi || data.substr(semi + 1, comma - semi - 1) != r.operator_password)
    return refused(state);
  r.open = ReceiptState::Open::Fiscal;
  r.lines = 0;
  r.total = r.paid = 0;
  r.payment_made = false;
  r.by_letter.clear();
  print_rule('=');
  for (const char* line : kShopHeader) print(centred(line));
  print(two_sides("KASIR " + std::string(data.substr(0, semi)), "KASA " + std::string(data.substr(comma + 1))));
  print_rule();
  return answer(state, digits(r.last_document + 1, 7));
}

std::string sell(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal || r.payment_made || data.empty() || data[0] != 'S') return refused(state);
  std::string_view rest = data.substr(1);
  size_t star = rest.find('*');
  std::string_view plu_text = rest.substr(0, star);
  std::string_view quantity = star == std::string_view::npos ? "1" : rest.substr(star + 1);
  std::string_view price_text;
  if (size_t hash = quantity.find('#'); hash != std::string_view::npos) {
    price_text = quantity.substr(hash + 1);
    quantity = quantity.substr(0, hash);
  }
  long long unit = 0, milli = 0;
  DeviceArticle* article = find_article(plu_text);
  if (article == nullptr || !parse_amount(quantity, milli) || milli == 0) return refused(state);
  if (price_text.empty()) {
    unit = article->price;
  } else if (!parse_amount(price_text, unit)) {
    return refused(state);
  }
  double qty = std::strtod(std::string(quantity).c_str(), nullptr);
  long long value = std::llround(qty * static_cast<double>(unit));
  r.total += value;
  r.by_letter[article->letter] += value;
  ++r.lines;
  record_sale(*article, qty);
  std::string letter = device_text_to_utf8(std::string(1, article->letter));
  print(two_sides(device_text_to_utf8(article->name), letter));
  print(two_sides("  " + std::string(quantity) + " x " + money(unit), money(value)));
  return answer(state, "P");
}

std::string pay(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal) return refused(state);
  char mode = 'P';
  long long amount = 0;
  if (data.empty()) {
    amount = r.total > r.paid ? r.total - r.paid : 0;
  } else {
    mode = data[0];
    if ((mode != 'P' && mode != 'C' && mode != 'D') || data.size() < 3 || data[1] != '+' ||
        !parse_amount(data.substr(2), amount))
      return refused(state);
    if (mode != 'P' && r.paid + amount > r.total) return refused(state);
  }
  if (!r.payment_made) print_rule();
  if (!r.payment_made) print(two_sides("UKUPNO", money(r.total)));
  r.payment_made = true;
  r.paid += amount;
  if (amount > 0) print(two_sides(payment_name(mode), money(amount)));
  if (r.paid < r.total) return answer(state, "D+" + std::to_string(r.total - r.paid));
  return answer(state, "R+" + std::to_string(r.paid - r.total));
}

std::string close_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal || !r.payment_made || r.paid < r.total) return refused(state);
  if (r.paid > r.total) print(two_sides("KUSUR", money(r.paid - r.total)));
  print_rule();
  print_vat(r);
  r.open = ReceiptState::Open::None;
  r.last_lines = r.lines;
  r.last_total = r.total;
  r.last_paid = r.paid;
  ++r.last_document;
  print_document_footer("ФИСКАЛНИ ИСЕЧАК");
  return answer(state, digits(r.last_document, 7));
}

std::string transaction_status(DeviceState& state, std::string_view data) {
  ReceiptState& r = receipt_state();
  if (data != "T") return refused(state);
  bool open = r.open == ReceiptState::Open::Fiscal;
  return answer(state, std::string(open ? "1" : "0") + "," + digits(open ? r.lines : r.last_lines, 4) + "," +
                           digits(open ? r.total : r.last_total, 10) + "," + digits(open ? r.paid : r.last_paid, 10));
}

std::string last_document(DeviceState& state, std::string_view) {
  return answer(state, digits(receipt_state().last_document, 7));
}

std::string open_non_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::None) return refused(state);
  r.open = ReceiptState::Open::NonFiscal;
  print_rule('=');
  print(centred("NEFISKALNI ISEČAK"));
  print_rule();
  return answer(state, "");
}

std::string print_non_fiscal(DeviceState& state, std::string_view data) {
  if (receipt_state().open != ReceiptState::Open::NonFiscal) return refused(state);
  print(device_text_to_utf8(data));
  return answer(state, "");
}

std::string close_non_fiscal(DeviceState& state, std::string_view) {
  ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::NonFiscal) return refused(state);
  r.open = ReceiptState::Open::None;
  ++r.last_document;
  print_rule();
  print_document_footer("NEFISKALNI ISEČAK");
  return answer(state, "");
}

std::string feed_paper(DeviceState& state, std::string_view data) {
  int lines = std::atoi(std::string(data.substr(0, data.find(','))).c_str());
  if (lines < 0 || lines > 99) return refused(state);
  for (int i = 0; i < lines; ++i) print("");
  return answer(state, "");
}

std::string cut_paper(DeviceState& state, std::string_view) {
  print("- - - - - - - REZ - - - - - - - -");
  return answer(state, "");
}

std::string clear_display(DeviceState& state, std::string_view) {
  receipt_state().display_upper.clear();
  receipt_state().display_lower.clear();
  return answer(state, "");
}

std::string display_upper(DeviceState& state, std::string_view data) {
  receipt_state().display_upper = std::string(data.substr(0, kDisplayWidth));
  return answer(state, "");
}

std::string display_lower(DeviceState& state, std::string_view data) {
  receipt_state().display_lower = std::string(data.substr(0, kDisplayWidth));
  return answer(state, "");
}

std::string display_both(DeviceState& state, std::string_view data) {
  receipt_state().display_upper = std::string(data.substr(0, kDisplayWidth));
  receipt_state().display_lower =
      data.size() > kDisplayWidth ? std::string(data.substr(kDisplayWidth, kDisplayWidth)) : "";
  return answer(state, "");
}

std::string display_clock(DeviceState& state, std::string_view) {
  std::tm t = device_time();
  receipt_state().display_upper = "DATUM   " + date_text(t);
  receipt_state().display_lower = "VREME   " + time_text(t);
  return answer(state, "");
}

std::string display_picture() {
  const ReceiptState& r = receipt_state();
  auto line = [](const std::string& bytes) {
    std::string padded = bytes.substr(0, kDisplayWidth);
    padded.resize(kDisplayWidth, ' ');
    return "|" + device_text_to_utf8(padded) + "|\n";
  };
  std::string frame = "+" + std::string(kDisplayWidth, '-') + "+\n";
  return frame + line(r.display_upper) + line(r.display_lower) + frame;
}

}  // namespace fpsim
