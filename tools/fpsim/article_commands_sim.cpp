#include "tools/fpsim/article_commands_sim.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/fpsim/receipt_commands.h"

namespace fpsim {
namespace {

constexpr char kRefusedBit = 0x02;
constexpr long long kLastPlu = 99999;

std::string refused(DeviceState& state) {
  state.status[0] = static_cast<char>(state.status[0] | kRefusedBit);
  return "F";
}

std::string done(DeviceState& state, std::string data) {
  state.status[0] = static_cast<char>(state.status[0] & ~kRefusedBit);
  return data;
}

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool parse_number(std::string_view text, long long& n) {
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

std::string five_digits(long long n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05lld", n);
  return buf;
}

std::string money(long long para) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", para < 0 ? "-" : "", std::llabs(para) / 100, std::llabs(para) % 100);
  return buf;
}

std::string article_record(long long plu, const ReceiptState::Article& a) {
  char sold[32];
  auto it = article_sim_state().sold.find(plu);
  std::snprintf(sold, sizeof sold, "%.3f", it == article_sim_state().sold.end() ? 0.0 : it->second);
  return "P," + five_digits(plu) + "," + std::string(1, a.letter) + "," + money(a.price) + "," + sold + "," + a.name;
}

std::string read_article(DeviceState& state, std::string_view plu_text) {
  long long plu = 0;
  if (!parse_number(plu_text, plu)) return refused(state);
  const auto& articles = receipt_state().articles;
  auto it = articles.find(plu);
  if (it == articles.end()) return refused(state);
  return done(state, article_record(plu, it->second));
}

// The first article above `after` in number order.
std::string walk(DeviceState& state, long long after) {
  const auto& articles = receipt_state().articles;
  auto it = articles.upper_bound(after);
  if (it == articles.end()) return refused(state);
  article_sim_state().walk_position = it->first;
  return done(state, article_record(it->first, it->second));
}

std::string first_free(DeviceState& state) {
  const auto& articles = receipt_state().articles;
  for (long long plu = 1; plu <= kLastPlu; ++plu)
    if (articles.count(plu) == 0) return done(state, "P," + five_digits(plu));
  return refused(state);
}

std::optional<std::string> article_reading(DeviceState& state, std::string_view data) {
  if (data.empty()) return std::nullopt;
  std::string_view rest = data.substr(1);
  switch (data[0]) {
    case 'X':
      return first_free(state);
    case 'R':
      return read_article(state, rest);
    case 'F':
      return walk(state, 0);
    case 'N':
      return walk(state, article_sim_state().walk_position);
    default:
      return std::nullopt;
  }
}

// Operator n (1-8) of a text, or nullptr.
OperatorState* operator_of(std::string_view text) {
  long long n = 0;
  if (!parse_number(text, n) || n < 1 || n > 8) return nullptr;
  return &article_sim_state().operators[static_cast<size_t>(n - 1)];
}

std::string operator_command(DeviceState& state, uint8_t command, std::string_view data) {
  std::vector<std::string> f = split(data, ',');
  if (command == 0x69) return done(state, "P");
  OperatorState* op = operator_of(f[0]);
  if (op == nullptr) return refused(state);
  switch (command) {
    case 0x65:
      if (f.size() != 3 || f[1] != op->password || f[2].size() != 4) return refused(state);
      op->password = f[2];
      return done(state, "P");
    case 0x66: {
      if (f.size() < 3 || f[1] != op->password) return refused(state);
      std::string name(data.substr(f[0].size() + f[1].size() + 2));
      op->name = name;
      return done(state, "P");
    }
    case 0x68:
      if (f.size() != 2 || f[1] != op->password) return refused(state);
      return done(state, "P");
    default:  // 0x70
      return done(state, "0,0;0.00,0;0.00,0;0.00,0;0.00," + op->name);
  }
}

// A sale the receipt side will take: keep its quantity per article.
void follow_sale(std::string_view data) {
  const ReceiptState& r = receipt_state();
  if (r.open != ReceiptState::Open::Fiscal || r.payment_made || data.empty() || data[0] != 'S') return;
  std::string_view rest = data.substr(1);
  size_t star = rest.find('*');
  long long plu = 0;
  if (!parse_number(rest.substr(0, star), plu) || r.articles.count(plu) == 0) return;
  std::string quantity = star == std::string_view::npos ? "1" : std::string(rest.substr(star + 1));
  double q = std::strtod(quantity.c_str(), nullptr);
  if (q > 0) article_sim_state().sold[plu] += q;
}

void follow_deletion(std::string_view data) {
  if (data.size() < 2 || data[0] != 'D') return;
  long long plu = 0;
  if (data.substr(1) == "A")
    article_sim_state().sold.clear();
  else if (parse_number(data.substr(1), plu))
    article_sim_state().sold.erase(plu);
}

}  // namespace

ArticleSimState& article_sim_state() {
  static ArticleSimState s;
  return s;
}

std::optional<std::string> article_sim_answer(DeviceState& state, uint8_t command, std::string_view data) {
  switch (command) {
    case 0x34:
      follow_sale(data);
      return std::nullopt;
    case 0x6B:
      follow_deletion(data);
      return article_reading(state, data);
    case 0x65:
    case 0x66:
    case 0x68:
    case 0x69:
    case 0x70:
      return operator_command(state, command, data);
    default:
      return std::nullopt;
  }
}

}  // namespace fpsim
