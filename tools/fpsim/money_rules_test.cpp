// What the simulated device computes and what it takes: sale lines, totals
// and VAT in whole para with the half away from zero, quantities and prices
// only as the frame writes numbers, and no amount past what its answers
// carry. Generated receipts (a fixed seed; another from
// KASA_FPSIM_MONEY_SEED) are held to the test's own sums, worked out from
// the texts sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/device.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/service_commands.h"
#include "testing/test_seed.h"

namespace {

// Groups 3 (Ђ) 20 %, 4 (Е) 10 %, 2 (Д) 8 % and 0 (А) 0 %.
const std::string kLetter20 = "\x80", kLetter10 = "\xC5", kLetter8 = "\xC4", kLetter0 = "\xC0";

class DeviceMoney : public ::testing::Test {
 protected:
  void SetUp() override {
    fpsim::reset_device(state_);
    ASSERT_NE(ask(0x53, "02,111110000,0,0,8,20,10,0,0,0,0"), "F");
  }

  std::string ask(int command, const std::string& data) {
    return fpsim::answer_data(state_, static_cast<uint8_t>(command), data);
  }
  bool refused_mark() const { return (state_.status[0] & 0x02) != 0; }

  void program(const std::string& letter, int plu, const std::string& price, const std::string& name) {
    ASSERT_EQ(ask(0x6B, "P" + letter + std::to_string(plu) + "," + price + "," + name), "P") << name;
  }

  // The open receipt's total and paid amount as its status tells them.
  std::string status_amounts() {
    std::string s = ask(0x4C, "T");
    return s.size() < 28 ? s : s.substr(7, 10) + "," + s.substr(18, 10);
  }

  fpsim::DeviceState state_;
};

std::string ten(long long para) {
  std::string s = std::to_string(para);
  return std::string(10 - s.size(), '0') + s;
}

TEST_F(DeviceMoney, QuantitiesArePlainNumbersAboveZeroWithThreeDecimalsAtMost) {
  program(kLetter20, 1, "1.00", "HLEB");
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  struct Case {
    const char* quantity;
    long long para;  // the line's value at 1.00; -1: refused
  } cases[] = {
      {"1", 100},     {"2.5", 250},   {"0.001", 0},   {"0.004", 0},  {"0.005", 1},  {"1.005", 101},
      {"1.004", 100}, {"10.000", 1000}, {"007", 700}, {"0", -1},     {"0.000", -1}, {"0.0001", -1},
      {"1.0005", -1}, {"inf", -1},    {"nan", -1},    {"1e1", -1},   {"0x10", -1},  {" 1", -1},
      {"1 ", -1},     {"+1", -1},     {"-1", -1},     {"1.", -1},    {".5", -1},    {"1.2.3", -1},
      {"1,5", -1},    {"", -1},       {"99999999999", -1},
      // Ten digits before the point at most, leading zeros counted.
      {"0000000001", 100},
      {"00000000001", -1},
      {"0000000000000000000000000000001", -1},
  };
  long long total = 0;
  for (const Case& c : cases) {
    std::string answer = ask(0x34, std::string("S1*") + c.quantity);
    EXPECT_EQ(answer, c.para < 0 ? "F" : "P") << '"' << c.quantity << '"';
    EXPECT_EQ(refused_mark(), c.para < 0) << c.quantity;
    if (c.para >= 0) total += c.para;
    EXPECT_EQ(status_amounts(), ten(total) + ",0000000000") << c.quantity;
  }
}

// A price given in the sale is one an article could be programmed at: two
// decimals at most, never 0.
TEST_F(DeviceMoney, PricesOfASaleHaveTwoDecimalsAtMostAndAreNotZero) {
  program(kLetter20, 1, "1.00", "HLEB");
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  struct Case {
    const char* price;
    bool taken;
  } cases[] = {{"2.50", true},   {"2.5", true},    {"3", true},      {"2.505", false}, {"1e2", false},
               {" 5.00", false}, {"5.00 ", false}, {"-1.00", false}, {"", false},      {"0x10", false},
               {"0", false},     {"0.00", false},  {"00.0", false},  {"0.01", true}};
  for (const Case& c : cases) EXPECT_EQ(ask(0x34, std::string("S1*1#") + c.price), c.taken ? "P" : "F") << c.price;
  EXPECT_EQ(status_amounts(), ten(250 + 250 + 300 + 1) + ",0000000000");
}

// The two sales the binary doubles got wrong: 1.005 × 1.00 and 2.675 × 473.80
// hold a half para each, which goes up.
TEST_F(DeviceMoney, AHalfParaGoesAwayFromZero) {
  program(kLetter20, 1, "1.00", "HLEB");
  program(kLetter10, 2, "473.80", "SIR");
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  ASSERT_EQ(ask(0x34, "S1*1.005"), "P");
  EXPECT_EQ(status_amounts(), "0000000101,0000000000");
  ASSERT_EQ(ask(0x34, "S2*2.675"), "P");
  EXPECT_EQ(status_amounts(), "0000126843,0000000000");
  // The card pays exactly that total, and the receipt closes.
  EXPECT_EQ(ask(0x35, "D+1268.43"), "R+0");
  EXPECT_NE(ask(0x38, ""), "F");
  const std::string& paper = fpsim::paper_roll();
  EXPECT_NE(paper.find("1267.42\n"), std::string::npos) << paper;
  // VAT: 1.01 × 20/120 = 0.168 → 0.17; 1267.42 × 10/110 = 115.22
  EXPECT_NE(paper.find("PDV Ђ 20.00%"), std::string::npos) << paper;
  EXPECT_NE(paper.find("0.17\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("115.22\n"), std::string::npos) << paper;
}

// The largest amount the answers carry is 99,999,999.99: a receipt, the day,
// a tax group of the day and an operator's figures each stop there.
TEST_F(DeviceMoney, NoAmountGoesPastTenDigitsOfPara) {
  program(kLetter20, 1, "99999999.99", "ZLATO");
  program(kLetter10, 2, "0.01", "SITNO");
  program(kLetter20, 3, "0.01", "SITNO2");
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  EXPECT_EQ(ask(0x34, "S1*1.001"), "F") << "past the receipt's total";
  EXPECT_EQ(ask(0x34, "S1*1#100000000.00"), "F") << "a price past ten digits";
  ASSERT_EQ(ask(0x34, "S1*1"), "P");
  EXPECT_EQ(ask(0x34, "S2*1"), "F") << "one para more";
  EXPECT_TRUE(refused_mark());
  EXPECT_EQ(status_amounts(), "9999999999,0000000000");
  EXPECT_EQ(ask(0x35, "P+100000000.00"), "F") << "paid past ten digits";
  EXPECT_EQ(ask(0x35, "P+99999999.99"), "R+0");
  ASSERT_NE(ask(0x38, ""), "F");
  EXPECT_EQ(ask(0x41, "").substr(0, 11), "9999999999,");

  // The day is full: operator 2 sells nothing more in any group.
  ASSERT_NE(ask(0x30, "2;4826,1"), "F");
  EXPECT_EQ(ask(0x34, "S2*1"), "F") << "the day's total";
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");  // cancelled
  ASSERT_NE(ask(0x45, "0N"), "F") << "a Z report that keeps the operators' figures";
  EXPECT_TRUE(ask(0x40, "").starts_with("1,0,0,0,9999999999,0,0,0,0,0,")) << "the Z report carried the day";

  // A new day; operator 1's figures are still full.
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  EXPECT_EQ(ask(0x34, "S2*1"), "F") << "operator 1's figures";
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");
  ASSERT_NE(ask(0x30, "2;4826,1"), "F");
  EXPECT_EQ(ask(0x34, "S2*1"), "P") << "operator 2's figures have room";
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");
  EXPECT_EQ(ask(0x70, "1"), "1,1;99999999.99,0;0.00,0;0.00,0;0.00,");
  EXPECT_EQ(ask(0x70, "2"), "1,1;0.01,0;0.00,0;0.00,0;0.00,");
}

TEST_F(DeviceMoney, TheDaysTotalStopsAtTenDigitsAcrossReceiptsAndGroups) {
  program(kLetter20, 1, "60000000.00", "A");
  program(kLetter10, 2, "10000000.00", "B");
  for (int receipt = 0; receipt < 2; ++receipt) {
    ASSERT_NE(ask(0x30, std::to_string(receipt + 1) + ";4826,1"), "F");
    if (receipt == 0) {
      ASSERT_EQ(ask(0x34, "S1"), "P");
    } else {
      EXPECT_EQ(ask(0x34, "S1"), "F") << "the day would hold 120,000,000.00";
      EXPECT_EQ(ask(0x34, "S2*3.9"), "P") << "the day's total has room for 39,000,000.00";
      EXPECT_EQ(ask(0x34, "S2*0.1"), "F") << "but not for one more para";
    }
    ASSERT_NE(ask(0x35, ""), "F");
    ASSERT_NE(ask(0x38, ""), "F");
  }
  EXPECT_EQ(ask(0x41, ""), "9900000000,0,0,0,6000000000,3900000000,0,0,0,0");
}

// Receipts of several lines at several rates, with quantities and prices at
// half a para, summed by the test from the texts it sent.
TEST_F(DeviceMoney, GeneratedReceiptsAddUpToTheTestsOwnSums) {
  const unsigned seed = testkit::seed_from_env("KASA_FPSIM_MONEY_SEED", 20261216);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  struct Article {
    std::string letter;
    long long rate;  // hundredths of a percent
    long long price;
  };
  std::vector<Article> articles;
  const std::string letters[] = {kLetter20, kLetter10, kLetter8, kLetter0};
  const long long rates[] = {2000, 1000, 800, 0};
  for (int plu = 1; plu <= 12; ++plu) {
    size_t g = static_cast<size_t>(pick(0, 3));
    long long price = plu % 4 == 0 ? pick(1, 9) * 5 : pick(1, 5'000'000);
    articles.push_back({letters[g], rates[g], price});
    program(letters[g], plu, std::to_string(price / 100) + "." + std::to_string(price / 10 % 10) +
                                 std::to_string(price % 10), "ART" + std::to_string(plu));
  }
  long long day = 0;
  for (int receipt = 0; receipt < 40; ++receipt) {
    SCOPED_TRACE("receipt " + std::to_string(receipt + 1));
    ASSERT_NE(ask(0x30, "1;4826,1"), "F");
    long long total = 0;
    std::map<std::string, long long> by_letter;
    for (long long line = pick(1, 6); line > 0; --line) {
      size_t a = static_cast<size_t>(pick(0, static_cast<long long>(articles.size()) - 1));
      int decimals = static_cast<int>(pick(0, 3));
      long long whole = pick(0, 20), fraction = decimals == 0 ? 0 : pick(0, decimals == 1 ? 9 : decimals == 2 ? 99 : 999);
      if (whole == 0 && fraction == 0) whole = 1;
      std::string q = std::to_string(whole);
      long long thousandths = whole * 1000;
      if (decimals > 0) {
        std::string f = std::to_string(fraction);
        f = std::string(static_cast<size_t>(decimals) - f.size(), '0') + f;
        q += "." + f;
        for (int i = decimals; i < 3; ++i) fraction *= 10;
        thousandths += fraction;
      }
      ASSERT_EQ(ask(0x34, "S" + std::to_string(a + 1) + "*" + q), "P") << q;
      long long exact = thousandths * articles[a].price;  // thousandths of a para
      long long value = exact / 1000 + (exact % 1000 >= 500 ? 1 : 0);
      total += value;
      by_letter[articles[a].letter] += value;
    }
    EXPECT_EQ(status_amounts(), ten(total) + ",0000000000");
    size_t printed = fpsim::paper_roll().size();
    // Every other receipt the card pays its exact total.
    if (receipt % 2 == 0)
      ASSERT_EQ(ask(0x35, "D+" + fpsim::money(total)), "R+0");
    else
      ASSERT_NE(ask(0x35, ""), "F");
    ASSERT_NE(ask(0x38, ""), "F");
    std::string paper = fpsim::paper_roll().substr(printed);
    for (const auto& [letter, value] : by_letter) {
      long long rate = 0;
      for (size_t g = 0; g < 4; ++g)
        if (letters[g] == letter) rate = rates[g];
      long long exact = value * rate, whole_rate = 10000 + rate;
      long long vat = exact / whole_rate + (2 * (exact % whole_rate) >= whole_rate ? 1 : 0);
      size_t at = paper.find("PDV " + fpsim::device_text_to_utf8(letter));
      ASSERT_NE(at, std::string::npos) << paper;
      std::string line = paper.substr(at, paper.find('\n', at) - at);
      EXPECT_TRUE(line.ends_with(" " + fpsim::money(vat))) << line << ": " << value << " at " << rate;
    }
    day += total;
  }
  EXPECT_EQ(ask(0x41, "").substr(0, ask(0x41, "").find(',')), std::to_string(day));
}

}  // namespace
