// The simulated device's article memory (PLU) and its operators.
//
// Articles are kept by their number as the device reads it: "00101" and
// "101" are one article. Command 0x6B, by its first letter:
//   "P<letter><plu>,<price>,<name>"  programs one: P / F
//   "C<plu>,<price>"                 changes a price: P / F
//   "D<plu>", "DA"                   deletes one / all: P / F
//   "I"                              counters: <name length>,<capacity>,<held>
//   "X"                              first free number: P,<five digits>
//   "R<plu>"                         one article
//   "F" / "N"                        the first / next article in number order
// An article answer is laid out by the model's family:
//   FP550 family  P,<plu>,<letter>,<price>,<sold>,<name>
//   DP35 family   P<plu>,<letter>,<price>,<sold>,<total>,<name>
// (<sold> with three decimals, <total> the value of those sales; "F" past
// the last one, or for an unknown number). The POS printers and BINGO give
// no article back: "R", "F" and "N" are refused there.
//
// Programming is refused for a number outside 1-99999, a price of 0, a
// price that is no plain number with at most two decimals ("1e2", " 5.00",
// "1.005"), an empty name or one longer than 32 characters, a letter that is
// no tax letter, a name another article has, a new number once the memory
// holds its capacity (3,000), and, once the device has sold since its last Z
// report, a changed name or tax letter of an existing article; a price
// change for a price of that kind. The tax letter of a group that is not
// active is taken. Deleting one article is refused for an article sold since
// the last Z report and for the only article the memory holds; deleting all
// ("DA", and the raw deletion packet) is refused while a receipt is open and
// once the device has sold since its last Z report, and "DA" outside service
// mode on a model that deletes all in service mode only (simulated_models.h).
// A refused command changes nothing. The sold quantity of each
// article follows the sales (0x34) of the fiscal receipts; the Z report
// clears it. The raw deletion packet, sent past the frame protocol, empties
// the memory when deleting all is allowed (raw_deletion()).
//
// Operators 1 to 8, each with a four-digit password (factory 4826), a name
// and its figures: the fiscal receipts it closed, their sales (lines) and
// their amount. A receipt opens only with its operator's password as the last
// change set it (the old one is refused from then on).
//   0x65 "<op>,<old>,<new>"   password change (refused for a wrong old one)
//   0x66 "<op>,<pwd>,<name>"  name
//   0x68 "<op>,<pwd>"         clears the operator's figures
//   0x69 ""                   report by operators (printed)
//   0x70 "<op>"               <receipts>,<sales>;<amount>,<discounts>;<amount>,
//                             <surcharges>;<amount>,<voids>;<amount>,<name>
// Each answers "P" when done and "F" when refused (an operator outside 1-8,
// a wrong password). The simulator gives no discounts, surcharges or voids:
// those figures stay zero. A Z report clears every operator's figures unless
// its data carries "N".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/fpsim/device.h"

namespace fpsim {

constexpr size_t kArticleCapacity = 3000;
constexpr size_t kArticleNameLength = 32;

struct OperatorState {
  std::string password = "4826";
  std::string name;
  long long receipts = 0;  // fiscal receipts closed
  long long sales = 0;     // their sale lines
  long long amount = 0;    // their total, para
};

struct DeviceArticle {
  std::string name;
  char letter = 0;      // Windows-1251 tax letter
  long long price = 0;  // para
  long long sold = 0;     // thousandths sold since the last Z report
  long long takings = 0;  // their value, para
  bool sold_since_report = false;
};

struct ArticleSimState {
  std::map<long long, DeviceArticle> articles;  // by number
  bool sold_since_report = false;
  std::array<OperatorState, 8> operators{};
  long long walk_position = -1;  // last article given by "F"/"N"
};

ArticleSimState& article_sim_state();

// The article with a number as the device reads it ("00101" = 101), or nullptr.
DeviceArticle* find_article(std::string_view number);

// A sale of `thousandths` of an article worth `value` para; the receipt side
// has taken it.
void record_sale(DeviceArticle& article, long long thousandths, long long value);

// The Z report: sold quantities start again from zero.
void clear_article_sales();

// The device has sold since its last Z report (a sale on an open receipt
// counts).
bool sold_since_report();

// The raw deletion packet: every article goes, unless deleting all is refused
// (a receipt open, sales since the last Z report).
void raw_deletion();

// The operator (index 0..7) that a receipt's "<op>" and "<password>" name,
// when the password is that operator's; nothing otherwise.
std::optional<size_t> operator_with_password(std::string_view op, std::string_view password);

// Whether operator `index`'s figures can carry `amount` para more.
bool operator_can_take(size_t index, long long amount);

// A fiscal receipt closed by operator `index` with `lines` sales worth `amount`.
void count_for_operator(size_t index, long long lines, long long amount);

// The Z report's clearing of every operator's figures.
void clear_operator_figures();

// The data part of the answer for the commands this side answers (0x6B and
// the operator commands), nothing for the others.
std::optional<std::string> article_sim_answer(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
