// The simulated device's receipt side, command by command.
#include "tools/fpsim/receipt_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/command_steps.h"
#include "tools/fpsim/device.h"
#include "tools/fpsim/device_text.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/simulated_models.h"
#include "testing/every_model.h"
#include "testing/test_seed.h"

namespace {

using fpsim::DeviceState;
using fpsim::receipt_state;
using fpsim::ReceiptState;
using fpsim::Step;
using fpsim::kVat10;
using fpsim::kVat20;
using fpsim::kSimulatedModels;
using fpsim::SimulatedModel;

class ReceiptSide : public ::testing::Test {
 protected:
  void SetUp() override {
    fpsim::reset_device(state_);
  }

  // Runs the steps in order; each must give its answer.
  void run(const char* scenario, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      EXPECT_EQ(fpsim::answer_data(state_, static_cast<uint8_t>(s.command), s.data), s.answer)
          << scenario << ", step " << i + 1 << ": " << std::hex << s.command << " \"" << s.data << "\"";
    }
  }

  DeviceState state_;
};

TEST_F(ReceiptSide, AFiscalReceiptFollowsItsStates) {
  run("programming", {
                         {0x6B, "P" + kVat20 + "101,0.11,VINO TAMJANIKA", "P"},
                         {0x6B, "P" + kVat10 + "102,0.22,VINO KABERNET", "P"},
                     });
  run("a receipt", {
                       {0x34, "S101*1", "F"},    // nothing open
                       {0x30, "1;1111,1", "F"},  // a wrong operator password
                       {0x30, "1;4826,1", "0000001"},
                       {0x30, "1;4826,1", "F"},  // already open
                       {0x34, "S101*1", "P"},
                       {0x34, "S00102*2#0.50", "P"},  // one article under both codes; a price of its own
                       {0x34, "S999*1", "F"},
                       {0x4C, "T", "1,0002,0000000111,0000000000"},
                       {0x38, "", "F"},        // nothing paid
                       {0x35, "D+2.00", "F"},  // a card pays no more than the total
                       {0x35, "X+1.00", "F"},
                       {0x35, "P+1.00", "D+11"},
                       {0x34, "S101*1", "F"},  // no sale after the first payment
                       {0x38, "", "F"},        // still owed
                       {0x35, "", "R+0"},      // the rest in cash
                       {0x38, "", "0000001"},
                       {0x4C, "T", "0,0002,0000000111,0000000111"},
                       {0x71, "", "0000001"},
                   });
  const std::string& paper = fpsim::paper_roll();
  EXPECT_NE(paper.find("VINO TAMJANIKA               Ђ\n  1 x 0.11                0.11\n"), std::string::npos)
      << paper;
  EXPECT_NE(paper.find("UKUPNO                    1.11\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("GOTOVINA                  1.00\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("ФИСКАЛНИ ИСЕЧАК"), std::string::npos) << paper;
}

TEST_F(ReceiptSide, ChangeIsDueWhenTheCustomerPaysMore) {
  run("change", {
                    {0x6B, "P" + kVat20 + "7,0.66,DEMO", "P"},
                    {0x30, "1;4826,1", "0000001"},
                    {0x34, "S7*1", "P"},
                    {0x35, "P+5.00", "R+434"},
                    {0x38, "", "0000001"},
                });
  EXPECT_NE(fpsim::paper_roll().find("KUSUR                     4.34\n"), std::string::npos);
}

TEST_F(ReceiptSide, AReceiptOpenedAndClosedAtOnceStaysOpenUntilTheRecovery) {
  run("stuck", {
                   {0x30, "1;4826,1", "0000001"},
                   {0x38, "", "F"},
               });
  EXPECT_EQ(state_.status[2] & 0x08, 0x08);
  EXPECT_EQ(state_.status[0] & 0x02, 0x02);
  run("still open", {{0x4C, "T", "1,0000,0000000000,0000000000"}});
  // Nothing was sold: the recovery's close cancels the receipt, it takes no
  // fiscal number.
  run("recovery", {
                      {0x30, "1;4826,1", "F"},
                      {0x35, "", "R+0"},
                      {0x35, "", "R+0"},
                      {0x38, "", ""},
                      {0x4C, "T", "0,0000,0000000000,0000000000"},
                      {0x71, "", "0000000"},
                  });
  EXPECT_EQ(state_.status[2] & 0x08, 0);
  EXPECT_EQ(state_.status[0] & 0x02, 0);
}

TEST_F(ReceiptSide, ANonFiscalReceiptPrintsItsLinesAsTheyCome) {
  run("non-fiscal", {
                        {0x2A, "X", "F"},
                        {0x26, "", ""},
                        {0x26, "", "F"},
                        {0x30, "1;4826,1", "F"},
                        {0x2A, "PRVI RED", ""},
                        {0x2A, "\xC8\xC0\xD8\xC0", ""},  // the device's own code page
                        {0x27, "", ""},
                        {0x27, "", "F"},
                        {0x71, "", "0000001"},
                        {0x2C, "2,3", ""},
                        {0x2D, "", ""},
                    });
  const std::string& paper = fpsim::paper_roll();
  EXPECT_NE(paper.find("PRVI RED\nИАША\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("BR: 0000001"), std::string::npos) << paper;
  EXPECT_NE(paper.find("\n\n\n       - - - REZ - - -\n"), std::string::npos) << paper;
}

TEST_F(ReceiptSide, TheDisplayKeepsTwoLinesOfTwenty) {
  run("display", {{0x64, "tekst u gornjem redutekst u donjem redu!", ""}});
  EXPECT_EQ(fpsim::display_picture(),
            "+--------------------+\n|tekst u gornjem redu|\n|tekst u donjem redu!|\n+--------------------+\n");
  run("lines", {{0x21, "", ""}, {0x2F, "GORE", ""}});
  EXPECT_EQ(fpsim::display_picture(),
            "+--------------------+\n|GORE                |\n|                    |\n+--------------------+\n");
  run("clock", {{0x3F, "", ""}});
  EXPECT_EQ(receipt_state().display_upper.rfind("DATUM   ", 0), 0u);
  EXPECT_EQ(receipt_state().display_lower.size(), 16u);
}

// Each model prints on paper of its width; a longer line goes on in the
// next, and no line is refused for its length.
TEST(ReceiptPaper, EachModelPrintsAtItsWidthAndWrapsLongerLines) {
  struct Case {
    const char* model;
    size_t width;
  } cases[] = {{"POSM", 40}, {"POST", 40},  {"FP550", 30}, {"BINGO", 30}, {"FP600", 30},
               {"DP35", 30}, {"DP55", 30},  {"GP550", 30}, {"GP350", 20}, {"GP100", 20}};
  const std::string line45 = "ABCDEFGHIJ0123456789abcdefghij!@#$%^&*()KLMNO";
  const std::string demo21 = "VALMERIX - Programski";  // the 20-column demo's line of 21
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    DeviceState state;
    fpsim::reset_device(state, c.model);
    auto ask = [&](int command, const std::string& data) {
      return fpsim::answer_data(state, static_cast<uint8_t>(command), data);
    };
    ASSERT_EQ(ask(0x26, ""), "");
    EXPECT_EQ(ask(0x2A, line45), "");
    EXPECT_EQ(ask(0x2A, demo21), "");
    EXPECT_EQ(ask(0x2A, "\xC8\xC0\xD8\xC0" + std::string(40, '-')), "");  // Cyrillic counts by letters
    EXPECT_EQ(ask(0x2A, ""), "");
    ASSERT_EQ(ask(0x27, ""), "");
    // A word wider than the paper is cut where the paper ends; a line of
    // words breaks at a blank.
    std::string expected;
    for (size_t at = 0; at < line45.size(); at += c.width) expected += line45.substr(at, c.width) + "\n";
    expected += c.width < demo21.size() ? "VALMERIX -\nProgramski\n" : demo21 + "\n";
    const std::string& paper = fpsim::paper_roll();
    EXPECT_NE(paper.find(expected), std::string::npos) << paper;
    EXPECT_NE(paper.find("ИАША" + std::string(c.width - 4, '-') + "\n"), std::string::npos) << paper;
    std::istringstream lines(paper);
    for (std::string line; std::getline(lines, line);) {
      size_t characters = 0;
      for (char ch : line) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      EXPECT_LE(characters, c.width) << line;
    }
    EXPECT_NE(paper.find(std::string(c.width, '=') + "\n"), std::string::npos) << "rules span the paper";
  });
}

// The words of a paper roll, as a reader takes them apart at blanks and
// line ends.
std::set<std::string> words_of(const std::string& paper) {
  std::set<std::string> words;
  std::istringstream in(paper);
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

// On paper narrower than 30 columns a figure wider than what is left of its
// line goes whole to the next line: the VAT of a receipt of 99,999,999.99 at 20 % is never
// printed as "1666666" and "6.67". Then receipts of one line at prices drawn
// up to the widest (a fixed seed; KASA_FPSIM_PAPER_SEED draws another): every
// figure the device computed is a whole word on its paper.
TEST(ReceiptPaper, ANarrowRollNeverCutsANumber) {
  const unsigned seed = testkit::seed_from_env("KASA_FPSIM_PAPER_SEED", 20261216);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random);
  };
  for (const SimulatedModel& narrow : kSimulatedModels) {
    if (narrow.paper_columns >= 30) continue;
    const char* model = narrow.code;
    SCOPED_TRACE(model);
    DeviceState state;
    auto ask = [&](int command, const std::string& data) {
      return fpsim::answer_data(state, static_cast<uint8_t>(command), data);
    };
    // A device of its own for each receipt: a receipt may fill the day.
    auto fresh_device = [&](const std::string& price) {
      fpsim::reset_device(state, model);
      ASSERT_NE(ask(0x53, "02,111110000,0,0,8,20,10,0,0,0,0"), "F");
      ASSERT_EQ(ask(0x6B,
                    "P\x80"
                    "1," +
                        price + ",ZLATO"),
                "P");
    };
    fresh_device("99999999.99");
    ASSERT_NE(ask(0x30, "1;4826,1"), "F");
    ASSERT_EQ(ask(0x34, "S1"), "P");
    ASSERT_EQ(ask(0x35, "D+99999999.99"), "R+0");
    ASSERT_NE(ask(0x38, ""), "F");
    EXPECT_TRUE(words_of(fpsim::paper_roll()).contains("16666666.67")) << fpsim::paper_roll();

    for (int receipt = 0; receipt < 30; ++receipt) {
      const long long price = pick(1, 9'999'999'999), thousandths = pick(1, 1000);
      const long long value = fpsim::divide_rounded(price * thousandths, 1000);
      const long long vat = fpsim::vat_in(value, 2000);
      fresh_device(fpsim::money(price));
      ASSERT_NE(ask(0x30, "1;4826,1"), "F");
      const std::string quantity = fpsim::quantity_text(thousandths);
      ASSERT_EQ(ask(0x34, "S1*" + quantity), "P") << quantity << " x " << fpsim::money(price);
      ASSERT_EQ(ask(0x35, "D+" + fpsim::money(value)), "R+0");
      ASSERT_NE(ask(0x38, ""), "F");
      const std::string paper = fpsim::paper_roll();
      const std::set<std::string> words = words_of(paper);
      for (const std::string& figure : {quantity, fpsim::money(price), fpsim::money(value), fpsim::money(vat)})
        EXPECT_TRUE(words.contains(figure)) << figure << " is not whole on\n" << paper;
      std::istringstream lines(paper);
      for (std::string line; std::getline(lines, line);) {
        size_t characters = 0;
        for (char ch : line) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_LE(characters, static_cast<size_t>(narrow.paper_columns)) << line;
      }
    }
  }
}

}  // namespace
