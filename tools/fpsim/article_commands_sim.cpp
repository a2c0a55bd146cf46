/*
 * Answers the simulated device's article command 0x6B and its operator commands 0x65, 0x66, 0x68,
 * 0x69 and 0x70 from one process-wide ArticleSimState. article_sim_answer routes each command to
 * article_command or operator_command. Each handler checks its fields and returns refuse(state)
 * before it changes anything, or changes the state and returns accept(state, data). The receipt
 * side works on the same state through find_article, record_sale, operator_with_password,
 * operator_can_take and count_for_operator. The Z report resets sales through clear_article_sales
 * and clear_operator_figures.
 */
#include "tools/fpsim/article_commands_sim.h"

#include <cstdio>
#include <vector>

#include "platform/device/number_form.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/simulated_models.h"

namespace fpsim {
namespace {

// The highest number first_free tries.
constexpr long long kLastPlu = device::kArticleCode.largest;

// Zero-pads to five digits, so 101 gives "00101"; a wider number is written whole.
std::string five_digits(long long n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05lld", n);
  return buf;
}

// With 2 sold at 1.25, the DP35 layout gives "P00007,<letter>,1.25,2.000,2.50,MLEKO/LIT": no comma
// after P, and the takings come before the name. The other layout is
// "P,00007,<letter>,1.25,2.000,MLEKO/LIT".
std::string article_record(const DeviceState& state, long long plu, const DeviceArticle& a) {
  std::string sold = quantity_text(a.sold);
  std::string letter(1, a.letter);
  if (article_layout(state.model) == ArticleLayout::Dp35) {
    return "P" + five_digits(plu) + "," + letter + "," + money(a.price) + "," + sold + "," + money(a.takings) + "," +
           a.name;
  }
  return "P," + five_digits(plu) + "," + letter + "," + money(a.price) + "," + sold + "," + a.name;
}

// The number is parsed as the device reads it, so "R00101" and "R101" find the same article. A
// text that does not parse, or a number not held, is refused.
std::string read_article(DeviceState& state, std::string_view plu_text) {
  long long plu = 0;
  if (!parse_article_code(plu_text, plu)) return refuse(state);
  const auto& articles = article_sim_state().articles;
  auto it = articles.find(plu);
  if (it == articles.end()) return refuse(state);
  return accept(state, article_record(state, plu, it->second));
}

// The first article above `after` in number order.
std::string walk(DeviceState& state, long long after) {
  const auto& articles = article_sim_state().articles;
  auto it = articles.upper_bound(after);
  if (it == articles.end()) return refuse(state);
  article_sim_state().walk_position = it->first;
  return accept(state, article_record(state, it->first, it->second));
}

// Scans upward from 1, so a deleted 17 in a full memory gives "P,00017". With every number held,
// the command is refused.
std::string first_free(DeviceState& state) {
  const auto& articles = article_sim_state().articles;
  for (long long plu = 1; plu <= kLastPlu; ++plu)
    if (articles.count(plu) == 0) return accept(state, "P," + five_digits(plu));
  return refuse(state);
}

// The name length takes two digits; the capacity and the count held take five each. For example:
// "32,03000,00001".
std::string counters(DeviceState& state) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02zu,%05zu,%05zu", kArticleNameLength, kArticleCapacity,
                article_sim_state().articles.size());
  return accept(state, buf);
}

// "<letter><plu>,<price>,<name>"
std::string program(DeviceState& state, std::string_view rest) {
  // Rest "101,1.00,HLEB" after the letter gives c1=3 and c2=8, so the number is "101", the price
  // "1.00" and the name "HLEB".
  ArticleSimState& s = article_sim_state();
  if (rest.empty() || kTaxLetters.find(rest[0]) == std::string_view::npos) return refuse(state);
  char letter = rest[0];
  rest = rest.substr(1);
  // c2 stays npos when either comma is missing, so the single check below covers both. The name is
  // everything after the second comma, commas included.
  size_t c1 = rest.find(','), c2 = c1 == std::string_view::npos ? c1 : rest.find(',', c1 + 1);
  long long plu = 0, price = 0;
  if (c2 == std::string_view::npos || !parse_article_code(rest.substr(0, c1), plu) ||
      !parse_amount(rest.substr(c1 + 1, c2 - c1 - 1), price) || price == 0)
    return refuse(state);
  std::string name(rest.substr(c2 + 1));
  if (name.empty() || name.size() > kArticleNameLength) return refuse(state);
  // Only another number's name is a clash, so reprogramming an article under its own name passes.
  for (const auto& [other, a] : s.articles)
    if (other != plu && a.name == name) return refuse(state);
  auto it = s.articles.find(plu);
  if (it == s.articles.end()) {
    // Capacity is checked only for a new number; an article already held can still change in a
    // full memory.
    if (s.articles.size() >= kArticleCapacity) return refuse(state);
    // A new article starts with nothing sold and its per-article sale flag clear.
    s.articles[plu] = {name, letter, price, 0, 0, false};
    return accept(state, "P");
  }
  // The device-wide flag decides this, not the article's own. After any sale since the Z report,
  // the price may still change but the name and letter may not.
  if (s.sold_since_report && (it->second.name != name || it->second.letter != letter)) return refuse(state);
  it->second.name = name;
  it->second.letter = letter;
  it->second.price = price;
  return accept(state, "P");
}

// "<plu>,<price>"
std::string change_price(DeviceState& state, std::string_view rest) {
  // The number is whatever comes before the first comma, and the price is everything after it.
  size_t comma = rest.find(',');
  long long plu = 0, price = 0;
  if (comma == std::string_view::npos || !parse_article_code(rest.substr(0, comma), plu) ||
      !parse_amount(rest.substr(comma + 1), price) || price == 0)
    return refuse(state);
  auto& articles = article_sim_state().articles;
  auto it = articles.find(plu);
  if (it == articles.end()) return refuse(state);
  it->second.price = price;
  return accept(state, "P");
}

// Deleting all: not with a receipt open, not once the device has sold since
// its last Z report.
bool may_delete_all() { return receipt_state().open == ReceiptState::Open::None && !sold_since_report(); }

std::string delete_article(DeviceState& state, std::string_view rest) {
  auto& articles = article_sim_state().articles;
  if (rest == "A") {
    // Deleting all may also need service mode, depending on the model's flag.
    if (!may_delete_all() || (simulated_model(state.model).delete_all_in_service_mode && !state.service_mode))
      return refuse(state);
    articles.clear();
    return accept(state, "P");
  }
  long long plu = 0;
  if (!parse_article_code(rest, plu)) return refuse(state);
  auto it = articles.find(plu);
  // An article sold since the Z report stays, and so does the only article held.
  if (it == articles.end() || it->second.sold_since_report || articles.size() == 1) return refuse(state);
  articles.erase(it);
  return accept(state, "P");
}

// Reading articles back ("R", "F", "N") is for the models that lay out an
// article answer.
bool reads_articles_back(const DeviceState& state) { return article_layout(state.model) != ArticleLayout::None; }

std::string article_command(DeviceState& state, std::string_view data) {
  if (data.empty()) return refuse(state);
  // Models without an article layout refuse reading back before any dispatch. Programming,
  // counting and deleting still reach their handlers.
  if ((data[0] == 'R' || data[0] == 'F' || data[0] == 'N') && !reads_articles_back(state)) return refuse(state);
  std::string_view rest = data.substr(1);
  switch (data[0]) {
    case 'P':
      return program(state, rest);
    case 'C':
      return change_price(state, rest);
    case 'D':
      return delete_article(state, rest);
    case 'I':
      return counters(state);
    case 'X':
      return first_free(state);
    case 'R':
      return read_article(state, rest);
    case 'F':
      return walk(state, 0);
    case 'N':
      return walk(state, article_sim_state().walk_position);
    default:
      return refuse(state);
  }
}

// The report by operators, printed: each operator with its name, receipts
// and amount.
std::string operators_report(DeviceState& state) {
  // Each print_rule and print_centred call goes to the simulated paper; the command's answer is
  // only "P".
  print_rule('=');
  print_centred("IZVEŠTAJ PO OPERATERIMA");
  print_rule();
  const auto& ops = article_sim_state().operators;
  // Operators are numbered from 1, each line giving the name in UTF-8, the receipts in brackets
  // and the amount.
  for (size_t i = 0; i < ops.size(); ++i)
    print_two_sides(
        std::to_string(i + 1) + " " + device_text_to_utf8(ops[i].name) + " (" + std::to_string(ops[i].receipts) + ")",
        money(ops[i].amount));
  print_rule();
  print_document_end("IZVEŠTAJ PO OPERATERIMA");
  return accept(state, "P");
}

// Operator n (1-8) of a text, or nullptr.
OperatorState* operator_of(std::string_view text) {
  long long n = 0;
  // Numbers 1 to 8 map to array indexes 0 to 7.
  if (!parse_number(text, n) || n < 1 || n > 8) return nullptr;
  return &article_sim_state().operators[static_cast<size_t>(n - 1)];
}

std::string operator_command(DeviceState& state, uint8_t command, std::string_view data) {
  std::vector<std::string> f = split_fields(data, ',');
  // 0x69 is answered before the operator field is read, so its data is ignored.
  if (command == 0x69) return operators_report(state);
  OperatorState* op = operator_of(f[0]);
  if (op == nullptr) return refuse(state);
  switch (command) {
    case 0x65:
      // Needs exactly "<op>,<old>,<new>", with the old password matching and the new one four
      // characters long.
      if (f.size() != 3 || f[1] != op->password || f[2].size() != 4) return refuse(state);
      op->password = f[2];
      return accept(state, "P");
    case 0x66: {
      if (f.size() < 3 || f[1] != op->password) return refuse(state);
      // The name is cut from the raw data after "<op>,<pwd>," rather than from f. For
      // "1,4826,ANA,B", the skip is 1+4+2 characters and the name is "ANA,B", with its comma kept.
      std::string name(data.substr(f[0].size() + f[1].size() + 2));
      op->name = name;
      return accept(state, "P");
    }
    case 0x68:
      if (f.size() != 2 || f[1] != op->password) return refuse(state);
      // Name and password stay.
      op->receipts = op->sales = op->amount = 0;
      return accept(state, "P");
    default:  // 0x70
      // The three zero pairs are the discounts, surcharges and voids, which the simulator does not
      // keep.
      return accept(state, std::to_string(op->receipts) + "," + std::to_string(op->sales) + ";" + money(op->amount) +
                               ",0;0.00,0;0.00,0;0.00," + op->name);
  }
}

}  // namespace

ArticleSimState& article_sim_state() {
  // A function-local static, built on first call and shared by every caller; tests reset it by
  // assigning a fresh ArticleSimState.
  static ArticleSimState s;
  return s;
}

DeviceArticle* find_article(std::string_view number) {
  long long plu = 0;
  if (!parse_article_code(number, plu)) return nullptr;
  auto& articles = article_sim_state().articles;
  auto it = articles.find(plu);
  return it == articles.end() ? nullptr : &it->second;
}

void record_sale(DeviceArticle& article, long long thousandths, long long value) {
  article.sold += thousandths;
  article.takings += value;
  // The article's own flag blocks deleting it. The device-wide flag blocks deleting all, and
  // blocks changing any article's name or letter.
  article.sold_since_report = true;
  article_sim_state().sold_since_report = true;
}

void clear_article_sales() {
  ArticleSimState& s = article_sim_state();
  // Names, letters and prices stay; only the sales and their flags clear.
  for (auto& [plu, a] : s.articles) {
    a.sold = 0;
    a.takings = 0;
    a.sold_since_report = false;
  }
  s.sold_since_report = false;
}

bool sold_since_report() { return article_sim_state().sold_since_report; }

void raw_deletion() {
  // Sends no answer, and does nothing when deleting all is refused. Unlike "DA", it ignores
  // service mode.
  if (may_delete_all()) article_sim_state().articles.clear();
}

std::optional<size_t> operator_with_password(std::string_view op, std::string_view password) {
  const OperatorState* o = operator_of(op);
  if (o == nullptr || o->password != password) return std::nullopt;
  // The index is the pointer's distance into the operators array, so operator "3" gives 2.
  return static_cast<size_t>(o - article_sim_state().operators.data());
}

bool operator_can_take(size_t index, long long amount) {
  // An index past the array gives false rather than an out-of-range read.
  return index < article_sim_state().operators.size() &&
         article_sim_state().operators[index].amount + amount <= kLargestAmount;
}

void count_for_operator(size_t index, long long lines, long long amount) {
  // at() throws std::out_of_range for an index past 7.
  OperatorState& o = article_sim_state().operators.at(index);
  ++o.receipts;
  o.sales += lines;
  o.amount += amount;
}

void clear_operator_figures() {
  // Names and passwords stay.
  for (OperatorState& o : article_sim_state().operators) o.receipts = o.sales = o.amount = 0;
}

std::optional<std::string> article_sim_answer(DeviceState& state, uint8_t command, std::string_view data) {
  switch (command) {
    case 0x6B:
      return article_command(state, data);
    case 0x65:
    case 0x66:
    case 0x68:
    case 0x69:
    case 0x70:
      return operator_command(state, command, data);
    default:
      // std::nullopt for every command this side does not answer.
      return std::nullopt;
  }
}

}  // namespace fpsim
