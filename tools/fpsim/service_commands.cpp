#include "tools/fpsim/service_commands.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/simulated_models.h"

namespace fpsim {
namespace {

std::string join_numbers(const std::vector<long long>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(values[i]);
  }
  return out;
}

// The computer's local time as seconds of a calendar without time zones.
long long local_now() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return static_cast<long long>(timegm(&t));
}

// The device clock as seconds of that calendar.
long long device_now(const ServiceState& s) { return local_now() + s.clock_offset_s; }

std::tm device_time(const ServiceState& s) {
  std::time_t at = static_cast<std::time_t>(device_now(s));
  std::tm t{};
  gmtime_r(&at, &t);
  return t;
}

constexpr long long kDay = 24 * 60 * 60;
constexpr long long kLargestRate = 9999;  // 99.99 %

std::string two(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

std::string clock_text(const std::tm& t) {
  return two(t.tm_mday) + "-" + two(t.tm_mon + 1) + "-" + two(t.tm_year) + " " + two(t.tm_hour) + ":" + two(t.tm_min) +
         ":" + two(t.tm_sec);
}

bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

int days_in_month(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Seconds since 1970 of a real date and time ("yy" in 2000-2099), or -1.
long long moment(int d, int m, int y, int hh = 0, int mi = 0, int ss = 0) {
  if (m < 1 || m > 12 || d < 1 || d > days_in_month(m, 2000 + y) || hh > 23 || mi > 59 || ss > 59) return -1;
  std::tm t{};
  t.tm_mday = d;
  t.tm_mon = m - 1;
  t.tm_year = 100 + y;
  t.tm_hour = hh;
  t.tm_min = mi;
  t.tm_sec = ss;
  return static_cast<long long>(timegm(&t));
}

bool receipt_open() { return receipt_state().open != ReceiptState::Open::None; }

// The device clock moved to `at`: not while a receipt is open, not before the
// last Z report.
bool may_move_clock_to(const ServiceState& s, long long at) {
  return !receipt_open() && (s.last_report_at < 0 || at >= s.last_report_at);
}

// "dd-mm-yy hh:mm:ss": the device takes only a real date and time, in service
// mode.
std::string set_clock(DeviceState& state, ServiceState& s, std::string_view data) {
  int d = 0, m = 0, y = 0, hh = 0, mi = 0, ss = 0;
  if (!state.service_mode || data.size() != 17 || !digits(data, 0, 2, d) || !digits(data, 3, 2, m) ||
      !digits(data, 6, 2, y) || !digits(data, 9, 2, hh) || !digits(data, 12, 2, mi) || !digits(data, 15, 2, ss))
    return refuse(state);
  long long at = moment(d, m, y, hh, mi, ss);
  if (at < 0 || !may_move_clock_to(s, at)) return refuse(state);
  s.clock_offset_s = at - local_now();
  return accept(state, "P");
}

// "1" one hour forward (summer time), "0" one hour back (winter time).
std::string shift_clock(DeviceState& state, ServiceState& s, std::string_view data) {
  if (data != "1" && data != "0") return refuse(state);
  long long shift = data == "1" ? 3600 : -3600;
  if (!may_move_clock_to(s, device_now(s) + shift)) return refuse(state);
  s.clock_offset_s += shift;
  return accept(state, "P");
}

std::string vat_answer(const ServiceState& s) {
  std::string out = "02," + s.vat_flags;
  for (const std::string& r : s.vat_rates) out += "," + r;
  return out;
}

// New rates: not with a receipt open, not once the day has sales (its groups
// hold one rate each until the Z report).
std::string program_vat(DeviceState& state, ServiceState& s, std::string_view data) {
  std::vector<std::string> f = split_fields(data, ',');
  if (f.size() != 11 || f[1].size() != 9 || receipt_open() || sold_since_report() || s.day.receipts > 0)
    return refuse(state);
  std::array<long long, 9> rates{};
  for (size_t g = 0; g < rates.size(); ++g)
    if (!parse_decimal(f[g + 2], 2, kLargestRate, rates[g])) return refuse(state);
  s.vat_flags = f[1];
  for (size_t g = 0; g < rates.size(); ++g) s.vat_rates[g] = money(rates[g]);
  return accept(state, vat_answer(s));
}

std::string report_answer(long long number, const DayTotals& day) {
  std::vector<long long> v{number, day.total()};
  v.insert(v.end(), day.groups.begin(), day.groups.end());
  return join_numbers(v);
}

// A report of the day on paper: the value per tax group, the total, how it
// was paid, the receipts.
void print_day(const DayTotals& day, std::string_view title, long long number) {
  print_rule('=');
  print_centred(title);
  print_centred("BROJ " + std::to_string(number));
  print_rule();
  for (size_t g = 0; g < day.groups.size(); ++g)
    if (day.groups[g] != 0)
      print_two_sides("PROMET " + device_text_to_utf8(kTaxLetters.substr(g, 1)), money(day.groups[g]));
  print_two_sides("UKUPNO", money(day.total()));
  print_two_sides("GOTOVINA", money(day.cash));
  print_two_sides("ČEK", money(day.cheque));
  print_two_sides("KARTICA", money(day.card));
  print_two_sides("ISEČAKA", std::to_string(day.receipts));
  print_rule();
  print_document_end(title);
}

// Data "0..." with "N" among its options keeps the operators' figures.
std::string z_report(ServiceState& s, std::string_view data) {
  ++s.reports;
  print_day(s.day, "DNEVNI IZVEŠTAJ", s.reports);
  s.last_report = s.day;
  std::tm t = device_time(s);
  s.last_report_date = two(t.tm_mday) + two(t.tm_mon + 1) + two(t.tm_year);
  s.last_report_at = static_cast<long long>(timegm(&t));
  clear_article_sales();
  if (data.find('N') == std::string_view::npos) clear_operator_figures();
  std::string answer = report_answer(s.reports, s.day);
  s.day = DayTotals();
  return answer;
}

std::string x_report(const ServiceState& s) {
  print_day(s.day, "PRESEK STANJA", s.reports + 1);
  return report_answer(s.reports + 1, s.day);
}

// The day of a "ddmmyy" date on the device calendar, or -1.
long long day_of(std::string_view ddmmyy) {
  int d = 0, m = 0, y = 0;
  if (ddmmyy.size() != 6 || !digits(ddmmyy, 0, 2, d) || !digits(ddmmyy, 2, 2, m) || !digits(ddmmyy, 4, 2, y)) return -1;
  long long at = moment(d, m, y);
  return at < 0 ? -1 : at / kDay;
}

// "ddmmyy,ddmmyy": a period of real dates, the first not after the last, the
// last not after the device's today.
bool period_is_past(const ServiceState& s, std::string_view data) {
  size_t comma = data.find(',');
  if (comma == std::string_view::npos) return false;
  long long first = day_of(data.substr(0, comma)), last = day_of(data.substr(comma + 1));
  return first >= 0 && last >= first && last <= device_now(s) / kDay;
}

// A report that prints a page with its title only (the simulator keeps no
// figures for it).
std::string printed_title(std::string_view title) {
  print_rule('=');
  print_centred(title);
  print_rule();
  print_document_end(title);
  return std::string();
}

}  // namespace

long long DayTotals::total() const {
  long long t = 0;
  for (long long g : groups) t += g;
  return t;
}

ServiceState& service_state() {
  static ServiceState state;
  return state;
}

void book_receipt(const ClosedReceipt& receipt) {
  DayTotals& day = service_state().day;
  long long total = 0;
  for (size_t g = 0; g < 9; ++g) {
    day.groups[g] += receipt.groups[g];
    total += receipt.groups[g];
  }
  day.card += receipt.card;
  day.cheque += receipt.cheque;
  day.cash += total - receipt.card - receipt.cheque;
  ++day.receipts;
  ++service_state().all_receipts;
}

std::string device_clock_text() { return clock_text(device_time(service_state())); }

long long tax_rate_of(char letter) {
  size_t group = kTaxLetters.find(letter);
  long long rate = 0;
  if (group == std::string::npos || !parse_decimal(service_state().vat_rates[group], 2, kLargestRate, rate)) return 0;
  return rate;
}

bool day_can_take(long long amount) { return service_state().day.total() + amount <= kLargestAmount; }

std::optional<std::string> service_answer(DeviceState& state, uint8_t command, std::string_view data) {
  ServiceState& s = service_state();
  switch (command) {
    case 0x6A:  // drawer
      return std::string();
    case 0x47:
      return printed_title("DIJAGNOSTIKA");
    case 0x4F:
      if (!period_is_past(s, data)) return refuse(state);
      return printed_title("PERIODIČNI IZVEŠTAJ");
    case 0x6F:
      return printed_title("IZVEŠTAJ PO ARTIKLIMA");
    case 0x5A:  // diagnostic information; field 5 is the fiscal-memory number (ЈБ...)
      if (!simulated_model(state.model).fiscal_memory) return refuse(state);
      return std::string(
          "FP550,V1.02,0A1B,11111111,\xA3\xC1"
          "123456789");
    case 0x59:  // fiscal-memory test
      if (!simulated_model(state.model).fiscal_memory) return refuse(state);
      return std::string("P");
    case 0x3E:
      return clock_text(device_time(s));
    case 0x3D:
      return set_clock(state, s, data);
    case 0x3C:
      return shift_clock(state, s, data);
    case 0x53:
      return data.empty() ? vat_answer(s) : program_vat(state, s, data);
    case 0x45:
      if (receipt_state().open != ReceiptState::Open::None) return refuse(state);
      return accept(state, !data.empty() && data[0] == '0' ? z_report(s, data) : x_report(s));
    case 0x6E:
      return join_numbers({s.day.cash, simulated_model(state.model).balance_second_total ? s.day.total() : 0,
                           s.day.card, s.day.cheque, s.reports, s.all_receipts});
    case 0x43:
      return join_numbers({s.day.total(), s.day.discounts, 0, s.day.receipts, s.all_receipts});
    case 0x41: {
      std::vector<long long> v{s.day.total()};
      v.insert(v.end(), s.day.groups.begin(), s.day.groups.end());
      return join_numbers(v);
    }
    case 0x40: {
      std::vector<long long> v{s.reports};
      v.insert(v.end(), s.last_report.groups.begin(), s.last_report.groups.end());
      return join_numbers(v) + "," + s.last_report_date;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace fpsim
