#include "tools/fpsim/service_commands.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "tools/fpsim/article_commands_sim.h"

namespace fpsim {
namespace {

// Windows-1251 tax letters of the groups 0..8: А Г Д Ђ Е Ж И Ј К.
const unsigned char kLetters[9] = {0xC0, 0xC3, 0xC4, 0x80, 0xC5, 0xC6, 0xC8, 0xA3, 0xCA};

int group_of_letter(char letter) {
  for (int g = 0; g < 9; ++g)
    if (static_cast<unsigned char>(letter) == kLetters[g]) return g;
  return 3;
}

std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// A decimal text in dinars ("12.50") as para.
long long para_of(std::string_view text) {
  std::string s(text);
  return std::llround(std::strtod(s.c_str(), nullptr) * 100.0);
}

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

std::tm device_time(const ServiceState& s) {
  std::time_t at = static_cast<std::time_t>(local_now() + s.clock_offset_s);
  std::tm t{};
  gmtime_r(&at, &t);
  return t;
}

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

// "dd-mm-yy hh:mm:ss": the device takes only a real date and time.
std::string set_clock(ServiceState& s, std::string_view data) {
  int d = 0, m = 0, y = 0, hh = 0, mi = 0, ss = 0;
  if (!digits(data, 0, 2, d) || !digits(data, 3, 2, m) || !digits(data, 6, 2, y) || !digits(data, 9, 2, hh) ||
      !digits(data, 12, 2, mi) || !digits(data, 15, 2, ss) || m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 ||
      mi > 59 || ss > 59)
    return "F";
  std::tm t{};
  t.tm_mday = d;
  t.tm_mon = m - 1;
  t.tm_year = 100 + y;
  t.tm_hour = hh;
  t.tm_min = mi;
  t.tm_sec = ss;
  s.clock_offset_s = static_cast<long long>(timegm(&t)) - local_now();
  return "P";
}

std::string vat_answer(const ServiceState& s) {
  std::string out = "02," + s.vat_flags;
  for (const std::string& r : s.vat_rates) out += "," + r;
  return out;
}

std::string program_vat(ServiceState& s, std::string_view data) {
  std::vector<std::string> f = split(data, ',');
  if (f.size() != 11 || f[1].size() != 9) return "F";
  s.vat_flags = f[1];
  for (int g = 0; g < 9; ++g) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", std::strtod(f[static_cast<size_t>(g) + 2].c_str(), nullptr));
    s.vat_rates[static_cast<size_t>(g)] = buf;
  }
  return vat_answer(s);
}

std::string report_answer(long long number, const DayTotals& day) {
  std::vector<long long> v{number, day.total()};
  v.insert(v.end(), day.groups.begin(), day.groups.end());
  return join_numbers(v);
}

std::string z_report(ServiceState& s) {
  ++s.reports;
  s.last_report = s.day;
  std::tm t = device_time(s);
  s.last_report_date = two(t.tm_mday) + two(t.tm_mon + 1) + two(t.tm_year);
  clear_article_sales();
  std::string answer = report_answer(s.reports, s.day);
  s.day = DayTotals();
  return answer;
}

// Follows the fiscal receipts.
void follow(ServiceState& s, uint8_t command, std::string_view data) {
  switch (command) {
    case 0x30:
      s.receipt_open = true;
      s.receipt_groups = {};
      s.receipt_card = s.receipt_cheque = 0;
      break;
    case 0x34: {  // S<plu>*<quantity>[#<price>]
      if (!s.receipt_open || data.empty() || data[0] != 'S') break;
      std::string_view rest = data.substr(1);
      size_t star = rest.find('*');
      std::string_view plu = rest.substr(0, star);
      std::string qty = star == std::string_view::npos ? "1" : std::string(rest.substr(star + 1));
      std::string price;
      if (size_t hash = qty.find('#'); hash != std::string::npos) {
        price = qty.substr(hash + 1);
        qty.resize(hash);
      }
      const DeviceArticle* article = find_article(plu);
      if (article == nullptr) break;  // the device refuses an unknown article
      long long unit = price.empty() ? article->price : para_of(price);
      s.receipt_groups[static_cast<size_t>(group_of_letter(article->letter))] +=
          std::llround(static_cast<double>(unit) * std::strtod(qty.c_str(), nullptr));
      break;
    }
    case 0x35:
      if (!s.receipt_open || data.size() < 2) break;
      if (data[0] == 'C') s.receipt_cheque += para_of(data.substr(2));
      if (data[0] == 'D') s.receipt_card += para_of(data.substr(2));
      break;
    case 0x38: {
      if (!s.receipt_open) break;
      s.receipt_open = false;
      long long total = 0;
      for (size_t g = 0; g < 9; ++g) {
        s.day.groups[g] += s.receipt_groups[g];
        total += s.receipt_groups[g];
      }
      long long card = std::min(s.receipt_card, total);
      long long cheque = std::min(s.receipt_cheque, total - card);
      s.day.card += card;
      s.day.cheque += cheque;
      s.day.cash += total - card - cheque;
      ++s.day.receipts;
      ++s.all_receipts;
      break;
    }
    default:
      break;
  }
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

std::optional<std::string> service_answer(DeviceState&, uint8_t command, std::string_view data) {
  ServiceState& s = service_state();
  follow(s, command, data);
  switch (command) {
    case 0x47:  // diagnostics
    case 0x6A:  // drawer
    case 0x4F:  // periodic report
    case 0x6F:  // per-article report
      return std::string();
    case 0x5A:  // diagnostic information; field 5 is the fiscal-memory number (ЈБ...)
      return std::string(
          "FP550,V1.02,0A1B,11111111,\xA3\xC1"
          "123456789");
    case 0x59:  // fiscal-memory test
      return std::string("P");
    case 0x3E:
      return clock_text(device_time(s));
    case 0x3D:
      return set_clock(s, data);
    case 0x3C:
      if (data != "1" && data != "0") return std::string("F");
      s.clock_offset_s += data == "1" ? 3600 : -3600;
      return std::string("P");
    case 0x53:
      return data.empty() ? vat_answer(s) : program_vat(s, data);
    case 0x45:
      if (!data.empty() && data[0] == '0') return z_report(s);
      return report_answer(s.reports + 1, s.day);  // X: the day so far
    case 0x6E:
      return join_numbers({s.day.cash, 0, s.day.card, s.day.cheque, s.reports, s.all_receipts});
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
