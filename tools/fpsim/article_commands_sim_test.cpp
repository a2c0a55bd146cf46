// The simulated device's article memory: keys, counters, capacity, refusals
// and the answer layout of each model family; its status bytes at start.
#include "tools/fpsim/article_commands_sim.h"

#include <gtest/gtest.h>

#include "tools/fpsim/command_steps.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/service_commands.h"
#include "tools/fpsim/sim_frame.h"
#include "testing/every_model.h"

namespace {

using fpsim::DeviceState;
using fpsim::Step;
using fpsim::kVat10;
using fpsim::kVat20;

class ArticleMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    fpsim::article_sim_state() = fpsim::ArticleSimState();
    fpsim::receipt_state() = fpsim::ReceiptState();
    fpsim::service_state() = fpsim::ServiceState();
  }

  std::string ask(int command, const std::string& data) {
    return fpsim::answer_data(state_, static_cast<uint8_t>(command), data);
  }

  // Runs the steps in order; each must give its answer.
  void run(const char* scenario, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      EXPECT_EQ(ask(s.command, s.data), s.answer)
          << scenario << ", step " << i + 1 << ": " << std::hex << s.command << " \"" << s.data << "\"";
    }
  }

  // Sells the articles on one fiscal receipt paid in cash.
  void sell(const std::vector<std::string>& sales) {
    ASSERT_NE(ask(0x30, "1;4826,1"), "F");
    for (const std::string& s : sales) ASSERT_EQ(ask(0x34, s), "P") << s;
    ASSERT_NE(ask(0x35, ""), "F");
    ASSERT_NE(ask(0x38, ""), "F");
  }

  DeviceState state_;
};

TEST_F(ArticleMemory, ArticlesAreKeyedByTheirNumberAndCountedFromWhatIsHeld) {
  run("keys and counters", {
                               {0x6B, "I", "32,03000,00000"},
                               {0x6B, "P" + kVat20 + "101,1.00,HLEB", "P"},
                               {0x6B, "P" + kVat20 + "00101,1.50,HLEB", "P"},  // the same article
                               {0x6B, "I", "32,03000,00001"},
                               {0x6B, "R101", "P,00101," + kVat20 + ",1.50,0.000,HLEB"},
                               {0x6B, "P" + kVat20 + "2,0,NULA", "F"},       // a price of 0
                               {0x6B, "PZ2,1.00,SLOVO", "F"},                // no tax letter
                               {0x6B, "P" + kVat20 + "2,1.00,HLEB", "F"},    // a name another article has
                               {0x6B, "P" + kVat20 + "X2,1.00,MLEKO", "F"},  // no number
                               {0x6B, "I", "32,03000,00001"},                // refusals are not counted
                               {0x6B, "D00101", "F"},                        // the only article stays
                               {0x6B, "P" + kVat20 + "2,1.00,MLEKO", "P"},
                               {0x6B, "D00101", "P"},                        // deleted under its other spelling
                               {0x6B, "R101", "F"},
                               {0x6B, "I", "32,03000,00001"},
                               {0x6B, "D101", "F"},
                           });
}

TEST_F(ArticleMemory, PricesNamesAndLettersChangeAsTheDeviceAllows) {
  run("before any sale", {
                             {0x6B, "P" + kVat20 + "1,1.00,HLEB", "P"},
                             {0x6B, "P" + kVat10 + "1,1.20,HLEB BELI", "P"},  // all may change
                             {0x6B, "C0001,1.50", "P"},
                             {0x6B, "C9,1.50", "F"},
                             {0x6B, "R1", "P,00001," + kVat10 + ",1.50,0.000,HLEB BELI"},
                         });
  sell({"S1*2"});
  run("after a sale", {
                          {0x6B, "R1", "P,00001," + kVat10 + ",1.50,2.000,HLEB BELI"},
                          {0x6B, "P" + kVat20 + "1,2.00,HLEB BELI", "F"},  // no new tax letter
                          {0x6B, "P" + kVat10 + "1,2.00,HLEB", "F"},       // no new name
                          {0x6B, "P" + kVat10 + "1,2.00,HLEB BELI", "P"},  // but a new price
                      });
  ASSERT_NE(ask(0x45, "0"), "F");  // the Z report
  run("after the Z report", {
                                {0x6B, "R1", "P,00001," + kVat10 + ",2.00,0.000,HLEB BELI"},
                                {0x6B, "P" + kVat20 + "1,2.00,HLEB", "P"},
                            });
}

TEST_F(ArticleMemory, AFullMemoryRefusesANewNumberOnly) {
  for (size_t i = 1; i <= fpsim::kArticleCapacity; ++i)
    ASSERT_EQ(ask(0x6B, "P" + kVat20 + std::to_string(i) + ",1.00,A" + std::to_string(i)), "P") << i;
  run("full", {
                  {0x6B, "I", "32,03000,03000"},
                  {0x6B, "P" + kVat20 + "3001,1.00,NOVI", "F"},
                  {0x6B, "P" + kVat20 + "3000,2.00,A3000", "P"},  // an article it holds still changes
                  {0x6B, "X", "P,03001"},
                  {0x6B, "D17", "P"},
                  {0x6B, "P" + kVat20 + "3001,1.00,NOVI", "P"},
                  {0x6B, "X", "P,00017"},
                  {0x6B, "I", "32,03000,03000"},
              });
  EXPECT_EQ(state_.status[0] & 0x02, 0) << "the refused bit clears with the next command done";
  ask(0x6B, "P" + kVat20 + "4000,1.00,JOS");
  EXPECT_EQ(state_.status[0] & 0x02, 0x02);
}

// Programming takes what the article's fields hold: a number of 1 to 99999
// in digits alone (leading zeros as written), a price of two decimals at
// most in plain digits, a name of 1 to 32 characters. The tax letter of a group that is not active is taken (the
// factory's group 0, rate 0, is one).
TEST_F(ArticleMemory, ProgrammingTakesOnlyWhatTheFieldsHold) {
  const std::string name32(32, 'N'), kVat0 = "\xC0";
  run("numbers", {
                     {0x6B, "P" + kVat20 + "0,1.00,NULA", "F"},
                     {0x6B, "P" + kVat20 + "00000,1.00,NULA", "F"},
                     {0x6B, "P" + kVat20 + "123456,1.00,VELIKI", "F"},
                     {0x6B, "P" + kVat20 + "99999,1.00,POSLEDNJI", "P"},
                     {0x6B, "P" + kVat20 + ",1.00,BEZ BROJA", "F"},
                     {0x6B, "P" + kVat20 + " 5,1.00,BLANKO", "F"},
                     {0x6B, "P" + kVat20 + "+5,1.00,PLUS", "F"},
                     {0x6B, "P" + kVat20 + "5.0,1.00,TACKA", "F"},
                     {0x6B, "P" + kVat20 + "000000000005,1.00,NULE", "P"},
                     {0x6B, "R5", "P,00005," + kVat20 + ",1.00,0.000,NULE"},
                     {0x6B, "R 5", "F"},
                     {0x6B, "C5.0,2.00", "F"},
                     {0x6B, "D+5", "F"},
                     {0x6B, "D0005", "P"},
                 });
  run("names", {
                   {0x6B, "P" + kVat20 + "1,1.00,", "F"},
                   {0x6B, "P" + kVat20 + "1,1.00," + name32 + "X", "F"},
                   {0x6B, "P" + kVat20 + "1,1.00," + name32, "P"},
               });
  run("prices", {
                    {0x6B, "P" + kVat20 + "2,1.005,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,1e2,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2, 5.00,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,5.00 ,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,-5.00,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,0.00,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,100000000.00,CENA", "F"},
                    {0x6B, "P" + kVat20 + "2,5,CENA", "P"},
                    {0x6B, "C2,1.005", "F"},
                    {0x6B, "C2,1e2", "F"},
                    {0x6B, "C2, 5.00", "F"},
                    {0x6B, "C2,0.00", "F"},
                    {0x6B, "C2,5.5", "P"},
                    {0x6B, "C123456,5.5", "F"},
                });
  run("an inactive group's letter", {{0x6B, "P" + kVat0 + "3,1.00,NULTA", "P"}});
  run("what is held", {
                          {0x6B, "I", "32,03000,00004"},
                          {0x6B, "R2", "P,00002," + kVat20 + ",5.50,0.000,CENA"},
                          {0x6B, "R1", "P,00001," + kVat20 + ",1.00,0.000," + name32},
                      });
}

TEST_F(ArticleMemory, EachFamilyReadsBackInItsLayout) {
  run("programming", {
                         {0x6B, "P" + kVat20 + "7,1.25,MLEKO/LIT", "P"},
                         {0x6B, "P" + kVat10 + "3,0.50,SO", "P"},
                     });
  sell({"S7*2"});
  // The POS printers and BINGO hold articles and sell them, but give none
  // back; programming, counting and deleting work on every model.
  struct Case {
    const char* model;
    std::string read, first, next;
  };
  const Case fp550{"", "P,00007," + kVat20 + ",1.25,2.000,MLEKO/LIT", "P,00003," + kVat10 + ",0.50,0.000,SO",
                   "P,00007," + kVat20 + ",1.25,2.000,MLEKO/LIT"};
  const Case dp35{"", "P00007," + kVat20 + ",1.25,2.000,2.50,MLEKO/LIT", "P00003," + kVat10 + ",0.50,0.000,0.00,SO",
                  "P00007," + kVat20 + ",1.25,2.000,2.50,MLEKO/LIT"};
  const Case none{"", "F", "F", "F"};
  auto as = [](const char* model, Case layout) {
    layout.model = model;
    return layout;
  };
  const Case cases[] = {as("POSM", none), as("POST", none),  as("FP550", fp550), as("BINGO", none),
                        as("FP600", fp550), as("DP35", dp35), as("DP55", dp35),   as("GP550", fp550),
                        as("GP350", fp550), as("GP100", fp550)};
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    state_.model = c.model;
    run(c.model, {{0x6B, "R00007", c.read},
                  {0x6B, "F", c.first},
                  {0x6B, "N", c.next},
                  {0x6B, "N", "F"},
                  {0x6B, "I", "32,03000,00002"},
                  {0x6B, "X", "P,00001"},
                  {0x6B, "P" + kVat20 + "8,2.00,SOK", "P"},
                  {0x6B, "D8", "P"}});
  });
}

TEST_F(ArticleMemory, TheRawDeletionPacketIsReadApartFromFramesAndEmptiesTheMemory) {
  const std::string frame = "\x01\x25\x21\x6B\x49\x05\x30\x30\x3F\x3F\x03";  // 6B "I"
  fpsim::FrameReader reader;
  reader.feed(std::string(fpsim::kRawDeletion.substr(0, 3)));
  EXPECT_FALSE(reader.next()) << "half a packet waits for the rest";
  reader.feed(std::string(fpsim::kRawDeletion.substr(3)) + "\x06" + frame);
  std::optional<fpsim::Received> got = reader.next();
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->raw_deletion);
  got = reader.next();
  ASSERT_TRUE(got && got->frame) << "the acknowledgement byte is dropped, the next frame stays whole";
  EXPECT_EQ(got->frame->data, "I");
  reader.feed("\x02\x06" + frame);  // a 0x02 that begins no packet is noise
  got = reader.next();
  ASSERT_TRUE(got && got->frame);

  ask(0x6B, "P" + kVat20 + "1,1.00,A");
  fpsim::raw_deletion();
  EXPECT_EQ(ask(0x6B, "I"), "32,03000,00000");
}

TEST(SimStatus, AFreshDeviceIsFiscalisedUnlessToldOtherwise) {
  EXPECT_EQ(DeviceState().status, fpsim::initial_status(fpsim::Condition::Fiscal));
  struct Case {
    fpsim::Condition condition;
    std::string bytes;
  } cases[] = {
      // byte 3: serial speed set; byte 5: numbers and tax rates programmed,
      // fiscal mode, fiscal memory formatted
      {fpsim::Condition::Fiscal, "\x80\x80\x80\x88\x80\xBA"},
      {fpsim::Condition::Unfiscalised, "\x80\x80\x80\x88\x80\x80"},
      // printer error and faulty mechanism; no paper
      {fpsim::Condition::Faulty, "\xB0\x80\x81\x88\x80\xBA"},
  };
  for (const Case& c : cases) EXPECT_EQ(fpsim::initial_status(c.condition), c.bytes) << int(c.condition);
}

}  // namespace
