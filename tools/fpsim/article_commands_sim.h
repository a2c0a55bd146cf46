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
// ("F" past the last one, or for an unknown number).
//
// Programming is refused for a price of 0, a letter that is no tax letter, a
// name another article has, a new number once the memory holds its capacity
// (3,000), and, once the device has sold since its last Z report, a changed
// name or tax letter of an existing article. A refused command changes
// nothing. The sold quantity of each article follows the sales (0x34) of the
// fiscal receipts; the Z report clears it. The raw deletion packet, sent past
// the frame protocol, empties the memory (raw_deletion()).
//
// Operators 1 to 8, each with a four-digit password (factory 4826), a name
// and its sales figures:
//   0x65 "<op>,<old>,<new>"   password change (refused for a wrong old one)
//   0x66 "<op>,<pwd>,<name>"  name
//   0x68 "<op>,<pwd>"         clears the operator's figures
//   0x69 ""                   report by operators (printed)
//   0x70 "<op>"               <receipts>,<sales>;<amount>,<discounts>;<amount>,
//                             <surcharges>;<amount>,<voids>;<amount>,<name>
// Each answers "P" when done and "F" when refused (an operator outside 1-8,
// a wrong password). The simulator keeps no sales per operator: its figures
// stay zero.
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
};

struct DeviceArticle {
  std::string name;
  char letter = 0;      // Windows-1251 tax letter
  long long price = 0;  // para
  double sold = 0;      // quantity sold since the last Z report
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

// A sale of `quantity` of an article; the receipt side has taken it.
void record_sale(DeviceArticle& article, double quantity);

// The Z report: sold quantities start again from zero.
void clear_article_sales();

// The raw deletion packet: every article goes.
void raw_deletion();

// The data part of the answer for the commands this side answers (0x6B and
// the operator commands), nothing for the others.
std::optional<std::string> article_sim_answer(DeviceState& state, uint8_t command, std::string_view data);

}  // namespace fpsim
