// Programming articles and changing prices, against fpsim.
#include "driver/receipts/article_commands.h"

#include "driver/link/port.h"
#include "driver/receipts/receipts_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;

using ArticleCommands = driver::receipts::testing::ReceiptsFixture;

// Bytes of the Windows-1251 tax letters of groups 0, 3 and 4.
const std::string kGroup0 = "\xC0", kGroup3 = "\x80", kGroup4 = "\xC5";

// Each case is one FP550_ART_UPISI call. It must return .T. and send exactly one 0x6B frame with
// the expected data, whatever letter args[0] carries.
TEST_F(ArticleCommands, TheTaxLetterAlwaysComesFromTheRate) {
  struct Case {
    const char* name;
    rt::Args args;
    std::string data;
  } cases[] = {
      {"defaults", {}, "P" + kGroup0 + "00001,0.11,DEMO ARTIKAL"},
      {"rate 20, the default table's group 3",
       {"", "103", "0.33", "VINO BURGUNDAC", 20},
       "P" + kGroup3 + "103,0.33,VINO BURGUNDAC"},
      {"a letter passed is never sent",
       {"\xC6", "102", "0.22", "VINO KABERNET", 10},
       "P" + kGroup4 + "102,0.22,VINO KABERNET"},
      {"19.6 is taken to 20", {"", "1", "1.00", "X", 19.6}, "P" + kGroup3 + "1,1.00,X"},
      {"rate 0 is group 0", {"", "1", "1.00", "X", 0}, "P" + kGroup0 + "1,1.00,X"},
      {"commas of the name become points", {"", "7", "2.00", "HLEB, BELI", 20}, "P" + kGroup3 + "7,2.00,HLEB. BELI"},
  };
  // The simulator answers every 0x6B frame with data "P", which counts as a confirmation.
  sim_->set_rules("6B data P");
  // The port is opened once and held for all cases, because the article commands send on a held
  // port.
  EXPECT_TRUE(driver::link::open_model_port(false));
  for (const auto& c : cases) {
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, c.args)), ".T.") << c.name;
    EXPECT_TRUE(sent_one_frame(0x6B, c.data)) << c.name;
  }
  EXPECT_TRUE(driver::link::close_model_port());
  // Outside test mode, a confirmed exchange shows no box.
  EXPECT_TRUE(boxes().empty());
}

// No group in the table holds rate 18. The call ends at the STOP box, answered by the scripted
// "1", and no frame is sent.
TEST_F(ArticleCommands, ARateNoGroupHoldsSendsNothing) {
  script({"1"});
  EXPECT_TRUE(driver::link::open_model_port(false));
  // lRet starts true so the check below proves the call set it false.
  rt::vars::set_public("lRet", true);
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "101", "0.11", "VINO", 18})), ".F.");
  EXPECT_TRUE(driver::link::close_model_port());
  EXPECT_TRUE(frames().empty());
  EXPECT_FALSE(rt::vars::get("lRet").logical_or(true));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP");
}

TEST_F(ArticleCommands, OnlyAConfirmationIsSuccess) {
  // Test mode makes each exchange show its box, titled with the model set below.
  test_mode_on();
  use_model("DP35");
  struct Case {
    const char* name;
    const char* rules;
    bool done;
  } cases[] = {
      {"P", "6B data P", true},
      {"F with blanks", "6B data  F ", false},
      {"an empty data part", "6B data ", false},
      {"no answer", "6B silent", false},
  };
  for (const auto& c : cases) {
    // Each case swaps the simulator's answer. " F " trims to a refusal, and an empty data part and
    // silence are failures too.
    sim_->set_rules(c.rules);
    EXPECT_TRUE(driver::link::open_model_port(false));
    // Cleared before each case so lRet and c_PODACI reflect only this case's calls.
    for (const char* name : {"lRet", "c_PODACI"}) rt::vars::set_public(name, rt::Value());
    script({"1", "1"});
    // logical_or(!c.done) makes a non-logical result fail the check whichever outcome is expected.
    EXPECT_EQ(call(&FP550_ART_UPISI, {"", "101", "0.11", "VINO TAMJANIKA", 20}).logical_or(!c.done), c.done) << c.name;
    EXPECT_EQ(call(&FP550_ART_CENA, {"101", "0.55"}).logical_or(!c.done), c.done) << c.name;
    EXPECT_TRUE(driver::link::close_model_port());
    // Even a refused or unanswered exchange leaves lRet .T., because the frames were sent.
    EXPECT_TRUE(rt::vars::get("lRet").logical_or(false)) << c.name << ": the frames went out";
    std::vector<ui::LogEntry> shown = boxes();
    ASSERT_EQ(shown.size(), 2u) << c.name;
    EXPECT_EQ(shown[0].title, "FISKALNI PRINTER DP35");
    if (c.done) {
      EXPECT_EQ(shown[0].lines, std::vector<std::string>{"IZVRŠEN JE UPIS ARTIKLA 101"_w});
      EXPECT_EQ(shown[1].lines, std::vector<std::string>{"IZVRŠENO JE PROMENA CENE ARTIKLA 101"_w});
    } else {
      // The programming refusal's fourteen ';'-joined lines show as fourteen box lines. Its sixth
      // line is in the Command wording.
      ASSERT_EQ(shown[0].lines.size(), 14u) << c.name;
      EXPECT_EQ(shown[0].lines[0], "NIJE IZVRŠEN UPIS ARTIKLA 101"_w);
      EXPECT_EQ(shown[0].lines[5], "ali Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti.");
      EXPECT_EQ(shown[1].lines, std::vector<std::string>{"NIJE IZVRŠENA PROMENA CENE ARTIKLA PLU = 101"_w});
    }
  }
  std::vector<Frame> got = frames();
  // Four cases of two frames each make eight frames. Frame 1 is the first price change.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[1].data, "C101,0.55");
}

// No port is open, so neither frame goes out. In test mode each call shows two boxes, and the
// second is the command's box as code|title.
TEST_F(ArticleCommands, AFrameNotSentIsFalseWithTheCommandsBoxInTestMode) {
  test_mode_on();
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "1", "1.00", "X", 20})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_CENA, {"1", "1.00"})), ".F.");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1], "107-P|UPIS ARTIKLA U PRINTER");
  EXPECT_EQ(shown[3], "107-C|PROMENA CENE ARTIKLA U PRINTERU");
}

}  // namespace
