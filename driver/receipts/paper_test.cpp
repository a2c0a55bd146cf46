// Paper commands and the recovery of a stuck receipt, against fpsim.
#include "driver/receipts/paper.h"

#include "driver/receipts/receipts_fixture.h"
#include "driver/receipts/stuck_receipt.h"
#include "platform/serial/serial_port.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/every_model.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;
using driver::receipts::testing::OneFrameCall;

using Paper = driver::receipts::testing::ReceiptsFixture;

TEST_F(Paper, FeedAndCutEachOpenAndCloseThePort) {
  // Each case gives a name, the function, its arguments, the expected command byte and the
  // expected frame data.
  const OneFrameCall cases[] = {
      {"feed defaults", &FP550_LINE, {}, 0x2C, "1,3"},
      {"feed 6,1", &FP550_LINE, {"6", "1"}, 0x2C, "6,1"},
      {"feed with the first value only", &FP550_LINE, {"2"}, 0x2C, "2,3"},
      {"cut", &FP550_CUTTER, {}, 0x2D, ""},
  };
  for (const OneFrameCall& c : cases) {
    EXPECT_EQ(rt::to_literal(call_sending_one_frame(c)), ".T.") << c.name;
    // Each command closed the port it opened.
    EXPECT_FALSE(serial::is_open(1)) << c.name;
  }
}

TEST_F(Paper, AFeedOrCutThatWasNotSentIsFalseWithItsBoxInTestMode) {
  // Broken line settings keep the port from opening, and test mode adds each command's own box.
  break_line_settings();
  test_mode_on();
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_LINE)), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_CUTTER)), ".F.");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 4u);  // the serial layer's box, then the command's
  EXPECT_EQ(shown[1], "44|LINE POMERI PAPIR");
  EXPECT_EQ(shown[3], "45|CUTTER SECI PAPIR");
  // Neither command reached the device.
  EXPECT_TRUE(frames().empty());
}

TEST_F(Paper, TheRecoverySendsItsFixedSequencePerModel) {
  struct Case {
    const char* model;
    const char* commands;
  } cases[] = {
      {"DP35", "30 35 35 38"},
      {"POSM", "30 35 35 38 2C 26 2A 27 2C 2D"},  {"POST", "30 35 35 38 2C 26 2A 27 2C 2D"},
      {"FP550", "30 35 35 38 2C 26 2A 27 2C 2D"}, {"BINGO", "30 35 35 38 2C 26 2A 27 2C 2D"},
      {"FP600", "30 35 35 38 2C 26 2A 27 2C 2D"}, {"DP55", "30 35 35 38 2C 26 2A 27 2C 2D"},
      {"GP550", "30 35 35 38 2C 26 2A 27 2C 2D"}, {"GP350", "30 35 35 38 2C 26 2A 27 2C 2D"},
      {"GP100", "30 35 35 38 2C 26 2A 27 2C 2D"},
  };
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    use_model(c.model);
    script({"1"});
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_OTKLONI_ZAGLAVU)), "NIL");
    std::vector<Frame> got = frames_since_mark();
    EXPECT_EQ(driver::receipts::testing::command_list(got), c.commands) << c.model;
    EXPECT_EQ(got[0].data, "1;4826,1") << c.model;
    // Only the ten-frame sequence has the feeds and the receipt line to check.
    if (got.size() == 10) {
      EXPECT_EQ(got[4].data, "6,1");
      EXPECT_EQ(got[6].data, "*** ZAGLAVA JE OTKLONJENA ***");
      EXPECT_EQ(got[8].data, "6,1");
    }
    ASSERT_EQ(box_texts().size(), 1u) << c.model;
    // One box, titled with the model code, holds the two messages separated by ";".
    EXPECT_EQ(box_texts()[0], std::string(c.model) + "|" + "ZAGLAVA JE OTKLONJENA;FISKALNI ISEČAK ZATVOREN"_w);
    EXPECT_FALSE(serial::is_open(1));
  });
  // The sequence runs under the wait notice.
  use_model("DP35");
  // No answers are scripted, so the log can hold only the wait notice and its end.
  script({});
  EXPECT_EQ(rt::to_literal(call(&FP550_IZBACI_FISKALNI)), ".T.");
  std::vector<ui::LogEntry::Kind> kinds;
  for (const ui::LogEntry& e : ui_->log()) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<ui::LogEntry::Kind>{ui::LogEntry::Kind::Wait, ui::LogEntry::Kind::WaitEnd}));
}

TEST_F(Paper, ARecoveryThatCouldNotSendSaysSo) {
  break_line_settings();
  // DP55 also gets a baud rate of 0 in its ComPort.INI section, on top of the broken line
  // settings.
  for (const char* model : {"DP35", "DP55"}) {
    if (std::string(model) == "DP55") {
      use_model("DP55");
      ASSERT_TRUE(ini::INI_WRITE("N", "DP55", "nBaudRate", rt::Value(0), dir_ + "/ComPort.INI"));
    }
    // More answers than the boxes shown need, so a box never waits for input.
    script(std::vector<std::string>(20, "1"));
    EXPECT_EQ(rt::to_literal(call(&FP550_IZBACI_FISKALNI)), ".F.") << model;
    call(&FP550_OTKLONI_ZAGLAVU);
    std::vector<ui::LogEntry> shown = boxes();
    ASSERT_FALSE(shown.empty());
    // The last box is titled with the model, and its detail carries the error.
    EXPECT_EQ(shown.back().title, model);
    EXPECT_NE(shown.back().detail.find("error"), std::string::npos) << shown.back().detail;
    for (const ui::LogEntry& e : shown)
      for (const std::string& line : e.lines) EXPECT_NE(line, "ZAGLAVA JE OTKLONJENA") << model;
  }
  // No frame went out for either model.
  EXPECT_TRUE(frames().empty());
}

}  // namespace
