// What the simulated device refuses as a fiscal device does, and what it
// keeps: VAT rates fixed while the day has sales, deletions of sold articles
// and of the last one, deleting all in service mode on the models that ask
// for it, passwords that take effect, operators' figures, a clock set in
// service mode to real moments from its last Z report on, a summer/winter
// shift that keeps to them too, periodic reports of past periods only, and a
// refusal mark that belongs to the refused answer.
#include <gtest/gtest.h>

#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/command_steps.h"
#include "tools/fpsim/device.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/service_commands.h"
#include "testing/every_model.h"

namespace {

using fpsim::Step;
using fpsim::kVat10;
using fpsim::kVat20;

// Groups 3 (Ђ) and 4 (Е) at 20 % and 10 %, as a fresh device has them, or
// swapped.
const std::string kRatesAsSold = "02,010110000,0,0,0,20,10,0,0,0,0";
const std::string kRatesSwapped = "02,010110000,0,0,0,10,20,0,0,0,0";

class DeviceRules : public ::testing::Test {
 protected:
  void SetUp() override {
    fpsim::reset_device(state_);
    run("articles", {{0x6B, "P" + kVat20 + "1,100.00,HLEB", "P"}, {0x6B, "P" + kVat10 + "2,50.00,MLEKO", "P"}});
  }

  std::string ask(int command, const std::string& data) {
    return fpsim::answer_data(state_, static_cast<uint8_t>(command), data);
  }

  // Runs the steps in order; an answer "#" stands for any answer but "F".
  void run(const char* scenario, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      std::string got = ask(s.command, s.data);
      if (s.answer == "#")
        EXPECT_NE(got, "F") << scenario << ", step " << i + 1 << ": " << std::hex << s.command << " \"" << s.data
                            << "\"";
      else
        EXPECT_EQ(got, s.answer) << scenario << ", step " << i + 1 << ": " << std::hex << s.command << " \""
                                 << s.data << "\"";
    }
  }

  // One fiscal receipt of operator `op` with `password`, paid in cash.
  void receipt(const std::string& op, const std::string& password, const std::vector<std::string>& sales) {
    ASSERT_NE(ask(0x30, op + ";" + password + ",1"), "F") << op << " " << password;
    for (const std::string& s : sales) ASSERT_EQ(ask(0x34, s), "P") << s;
    ASSERT_NE(ask(0x35, ""), "F");
    ASSERT_NE(ask(0x38, ""), "F");
  }

  fpsim::DeviceState state_;
};

TEST_F(DeviceRules, VatRatesChangeOnlyOnADayWithoutSales) {
  run("a day without sales", {
                                 {0x53, kRatesSwapped, "#"},
                                 {0x53, kRatesAsSold, "#"},
                                 {0x30, "1;4826,1", "#"},
                                 {0x53, kRatesSwapped, "F"},  // a receipt open, nothing sold yet
                                 {0x35, "", "R+0"},
                                 {0x38, "", ""},
                                 {0x53, kRatesSwapped, "#"},  // a cancelled receipt sold nothing
                                 {0x53, kRatesAsSold, "#"},
                             });
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  ASSERT_EQ(ask(0x34, "S1"), "P");
  run("a receipt with a sale", {{0x53, kRatesSwapped, "F"}});
  EXPECT_EQ(state_.status[0] & 0x02, 0x02) << "the refusal shows in the status";
  run("the rates read", {{0x53, "", "02,010110000,0.00,0.00,0.00,20.00,10.00,0.00,0.00,0.00,0.00"}});
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");
  run("after the sale", {{0x53, kRatesSwapped, "F"}, {0x45, "2", "#"}, {0x53, kRatesSwapped, "F"}});
  run("after the Z report", {{0x45, "0", "#"}, {0x53, kRatesSwapped, "#"}});
}

// Whatever changes the rates behind the command's back, a receipt prints the
// VAT at the rate each letter had when it was sold.
TEST_F(DeviceRules, AReceiptKeepsTheRateOfItsSale) {
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  ASSERT_EQ(ask(0x34, "S1"), "P");
  fpsim::service_state().vat_rates[3] = "10.00";
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");
  const std::string& paper = fpsim::paper_roll();
  EXPECT_NE(paper.find("PDV Ђ 20.00%"), std::string::npos) << paper;
  EXPECT_NE(paper.find("16.67"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("9.09"), std::string::npos) << paper;
}

TEST_F(DeviceRules, SoldArticlesTheLastArticleAndABulkDeleteAfterSalesStay) {
  state_.service_mode = true;  // where FP550 deletes all at once
  ASSERT_NE(ask(0x30, "1;4826,1"), "F");
  ASSERT_EQ(ask(0x34, "S1"), "P");
  run("a receipt with a sale open", {
                                        {0x6B, "DA", "F"},
                                        {0x6B, "D1", "F"},  // sold on the open receipt
                                        {0x35, "", "#"},
                                        {0x38, "", "#"},  // the receipt closes as sold
                                    });
  fpsim::raw_deletion();
  run("after the sale", {
                            {0x6B, "I", "32,03000,00002"},  // the raw packet deleted nothing either
                            {0x6B, "DA", "F"},
                            {0x6B, "D00001", "F"},
                            {0x6B, "D2", "P"},   // never sold
                            {0x6B, "D1", "F"},   // sold, and now the only one
                            {0x45, "0", "#"},    // the Z report
                            {0x6B, "D1", "F"},   // the only article
                            {0x6B, "P" + kVat20 + "3,1.00,SO", "P"},
                            {0x6B, "D1", "P"},
                            {0x30, "1;4826,1", "#"},
                            {0x6B, "DA", "F"},   // a receipt open, nothing sold
                            {0x35, "", "R+0"},
                            {0x38, "", ""},
                            {0x26, "", ""},
                            {0x6B, "DA", "F"},   // a non-fiscal receipt open
                        });
  fpsim::raw_deletion();
  run("a non-fiscal receipt open", {{0x6B, "I", "32,03000,00001"}, {0x27, "", ""}, {0x6B, "DA", "P"}});
  run("empty", {{0x6B, "I", "32,03000,00000"}});
}

TEST_F(DeviceRules, AChangedPasswordOpensReceiptsAndTheOldOneNoLonger) {
  run("passwords", {
                       {0x65, "1,4826,1357", "P"},
                       {0x30, "1;4826,1", "F"},
                       {0x30, "9;4826,1", "F"},  // no operator 9
                       {0x30, "2;1357,1", "F"},  // operator 1's password is not operator 2's
                       {0x30, "1;1357,1", "0000001"},
                       {0x35, "", "R+0"},
                       {0x38, "", ""},
                       {0x30, "2;4826,1", "0000001"},
                   });
}

TEST_F(DeviceRules, EachOperatorCountsItsOwnReceipts) {
  ASSERT_EQ(ask(0x66, "2,4826,ANA"), "P");
  receipt("1", "4826", {"S1", "S2*2"});
  receipt("2", "4826", {"S2"});
  receipt("1", "4826", {"S1"});
  ASSERT_NE(ask(0x30, "3;4826,1"), "F");  // cancelled: no receipt
  ASSERT_NE(ask(0x35, ""), "F");
  ASSERT_NE(ask(0x38, ""), "F");
  run("figures", {
                     {0x70, "1", "2,3;300.00,0;0.00,0;0.00,0;0.00,"},
                     {0x70, "2", "1,1;50.00,0;0.00,0;0.00,0;0.00,ANA"},
                     {0x70, "3", "0,0;0.00,0;0.00,0;0.00,0;0.00,"},
                     {0x69, "", "P"},
                 });
  EXPECT_NE(fpsim::paper_roll().find("2 ANA (1)"), std::string::npos) << fpsim::paper_roll();
  run("cleared", {
                     {0x68, "2,1111", "F"},
                     {0x68, "2,4826", "P"},
                     {0x70, "2", "0,0;0.00,0;0.00,0;0.00,0;0.00,ANA"},
                     {0x45, "0N", "#"},  // the Z report that keeps them
                     {0x70, "1", "2,3;300.00,0;0.00,0;0.00,0;0.00,"},
                     {0x45, "0A", "#"},
                     {0x70, "1", "0,0;0.00,0;0.00,0;0.00,0;0.00,"},
                 });
}

TEST_F(DeviceRules, TheClockTakesRealDatesFromTheLastZReportOn) {
  run("sales mode", {{0x3D, "15-06-25 12:00:00", "F"}});
  EXPECT_EQ(state_.status[0] & 0x02, 0x02);
  state_.service_mode = true;
  run("dates", {
                   {0x3D, "15-06-25 12:00:00", "P"},
                   {0x3D, "31-02-25 12:00:00", "F"},
                   {0x3D, "29-02-25 12:00:00", "F"},
                   {0x3D, "31-04-25 12:00:00", "F"},
                   {0x3D, "29-02-24 12:00:00", "P"},  // a leap year
                   {0x3D, "31-12-24 23:59:59", "P"},
                   {0x3D, "15-06-25 12:00:00", "P"},
                   {0x3D, "15-06-25 12:00:00 ", "F"},
                   {0x3D, "15-06-25 12:00", "F"},
                   {0x3D, "15-06-25 24:00:00", "F"},
                   {0x45, "0", "#"},
                   {0x3D, "14-06-25 23:59:59", "F"},  // before the day of the Z report
                   {0x3D, "15-06-25 08:00:00", "F"},  // that day, before its time
                   {0x3D, "15-06-25 11:59:59", "F"},
                   {0x3D, "15-06-25 18:00:00", "P"},  // that day, after it
                   {0x3D, "16-06-25 08:00:00", "P"},
                   {0x30, "1;4826,1", "#"},
                   {0x3D, "17-06-25 08:00:00", "F"},  // a receipt open
                   {0x35, "", "#"},
                   {0x38, "", "#"},
                   {0x3D, "17-06-25 08:00:00", "P"},
               });
  EXPECT_EQ(fpsim::device_clock_text().substr(0, 8), "17-06-25");
  state_.service_mode = false;
  run("sales mode again", {{0x3D, "18-06-25 08:00:00", "F"}});
}

TEST_F(DeviceRules, TheSummerWinterShiftWaitsForTheReceiptAndStaysAfterTheLastZReport) {
  state_.service_mode = true;
  run("shifts", {
                    {0x3D, "15-06-25 12:00:00", "P"},
                    {0x45, "0", "#"},
                    {0x3C, "0", "F"},  // an hour before the Z report
                    {0x3C, "1", "P"},
                    {0x3C, "0", "P"},  // back to the Z report's time, not before it
                    {0x3C, "0", "F"},
                    {0x3C, "2", "F"},
                    {0x30, "1;4826,1", "#"},
                    {0x3C, "1", "F"},  // a receipt open
                    {0x35, "", "#"},
                    {0x38, "", "#"},
                    {0x3C, "1", "P"},
                });
  EXPECT_EQ(fpsim::device_clock_text().substr(0, 11), "15-06-25 13");
}

TEST_F(DeviceRules, ThePeriodicReportTakesOnlyAPastPeriod) {
  state_.service_mode = true;
  run("periods", {
                     {0x3D, "15-06-25 12:00:00", "P"},
                     {0x4F, "010625,150625", ""},
                     {0x4F, "150625,150625", ""},
                     {0x4F, "010110,311210", ""},
                     {0x4F, "150625,010625", "F"},  // reversed
                     {0x4F, "010625,160625", "F"},  // ends tomorrow
                     {0x4F, "160625,170625", "F"},
                     {0x4F, "300225,010325", "F"},  // no such date
                     {0x4F, "010625", "F"},
                     {0x4F, "01062,150625", "F"},
                     {0x4F, "", "F"},
                 });
  EXPECT_EQ(state_.status[0] & 0x02, 0x02);
}

// The refusal mark of status byte 0 is the refused answer's alone: the next
// answer, of whatever command, comes without it.
TEST_F(DeviceRules, TheRefusalMarkBelongsToTheRefusedAnswerOnly) {
  struct Next {
    int command;
    const char* data;
  } nexts[] = {{0x4A, "X"}, {0x3E, ""}, {0x53, ""}, {0x6E, ""}, {0x50, ""}, {0x71, ""}, {0x41, ""}, {0x2D, ""}};
  for (const Next& n : nexts) {
    ASSERT_EQ(ask(0x34, "S1"), "F");  // no receipt open
    EXPECT_EQ(state_.status[0] & 0x02, 0x02);
    ask(n.command, n.data);
    EXPECT_EQ(state_.status[0] & 0x02, 0) << std::hex << n.command;
  }
}

// Deleting all articles at once: FP550 and FP600 do it in service mode only.
TEST(DeleteAll, FP550AndFP600DeleteAllInServiceModeOnly) {
  struct Case {
    const char* model;
    bool needs_service_mode;
  } cases[] = {{"FP550", true},  {"FP600", true},  {"GP550", false}, {"GP350", false}, {"GP100", false},
               {"DP35", false},  {"DP55", false},  {"BINGO", false}, {"POSM", false},  {"POST", false}};
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    fpsim::DeviceState state;
    fpsim::reset_device(state, c.model);
    auto ask = [&](const std::string& data) { return fpsim::answer_data(state, 0x6B, data); };
    ASSERT_EQ(ask("P" + kVat20 + "1,1.00,HLEB"), "P");
    ASSERT_EQ(ask("P" + kVat20 + "2,1.00,MLEKO"), "P");
    EXPECT_EQ(ask("DA"), c.needs_service_mode ? "F" : "P");
    state.service_mode = true;
    ASSERT_EQ(ask("P" + kVat20 + "1,1.00,HLEB"), "P");
    EXPECT_EQ(ask("DA"), "P");
    EXPECT_EQ(ask("I"), "32,03000,00000");
  });
}

}  // namespace

namespace {

// What differs from model to model on the line: the last document number
// after one receipt of 150.00 in cash, the balance, and the fiscal-memory
// number and test that POS printers do not have.
TEST(ModelAnswers, EachModelAnswersInItsOwnLayout) {
  struct Case {
    const char* model;
    const char* last_number;
    const char* balance;
    bool fiscal_memory;
  } cases[] = {
      {"POSM", "0000001", "15000,15000,0,0,0,1", false},  {"POST", "0000001", "15000,15000,0,0,0,1", false},
      {"FP550", "0000001", "15000,0,0,0,0,1", true},      {"BINGO", "0000001", "15000,15000,0,0,0,1", true},
      {"FP600", "0001,0000001", "15000,0,0,0,0,1", true}, {"DP35", "0000001", "15000,15000,0,0,0,1", true},
      {"DP55", "0000001", "15000,15000,0,0,0,1", true},   {"GP550", "0000001", "15000,15000,0,0,0,1", true},
      {"GP350", "0000001", "15000,15000,0,0,0,1", true},  {"GP100", "0000001", "15000,15000,0,0,0,1", true},
  };
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    fpsim::DeviceState state;
    fpsim::reset_device(state, c.model);
    auto ask = [&](int command, const std::string& data) {
      return fpsim::answer_data(state, static_cast<uint8_t>(command), data);
    };
    ASSERT_EQ(ask(0x6B, "P" + kVat20 + "1,150.00,HLEB"), "P");
    ASSERT_NE(ask(0x30, "1;4826,1"), "F");
    ASSERT_EQ(ask(0x34, "S1"), "P");
    ASSERT_NE(ask(0x35, ""), "F");
    ASSERT_NE(ask(0x38, ""), "F");
    EXPECT_EQ(ask(0x71, ""), c.last_number);
    EXPECT_EQ(ask(0x6E, ""), c.balance);
    EXPECT_EQ(ask(0x5A, "") != "F", c.fiscal_memory);
    EXPECT_EQ(ask(0x59, ""), c.fiscal_memory ? "P" : "F") << "the fiscal-memory test";
    EXPECT_EQ(ask(0x59, "T"), c.fiscal_memory ? "P" : "F");
  });
}

}  // namespace
