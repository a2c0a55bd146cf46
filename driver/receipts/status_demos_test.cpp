// The fiscal-transaction status demos, against fpsim.
#include "driver/receipts/status_demos.h"

#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/receipts_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;

using StatusDemos = driver::receipts::testing::ReceiptsFixture;

TEST_F(StatusDemos, TheBoxLinesUpPaidTotalAndDifference) {
  EXPECT_EQ(status_box_text({"H"}, 0.66, 5),
            "H;Zbir fiskalnog isečka =          0.66;Iznos uplate od kupca =          5.00;"
            "Razlika               =          4.34"_w);
  EXPECT_EQ(status_box_text({"H"}, 0.66, 0.5),
            "H;Zbir fiskalnog isečka =          0.66;Iznos uplate od kupca =          0.50;"
            "Razlika               =         -0.16"_w);
}

TEST_F(StatusDemos, TheFirstDemoReadsTheStatusTwiceAndShowsTheSecond) {
  sim_->set_rules("4C data 0,0003,0000000066,0000000066");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1)), "NIL");
  EXPECT_EQ(driver::receipts::testing::command_list(frames()), "4C 4C");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Status zadnjeg fiskalnog isečka"_w);
  EXPECT_EQ(boxes()[0].lines.size(), 5u);
  EXPECT_EQ(boxes()[0].lines[0], "Fiskalni/Nefiskalni isečci su zatvoreni"_w);
}

// The first line says what the second status answer's first field says,
// from the device (fpsim) as it is: no receipt, then one left open.
TEST_F(StatusDemos, TheFirstDemoTellsAnOpenReceiptFromTheStatusAnswer) {
  script({"1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "Fiskalni/Nefiskalni isečci su zatvoreni"_w);

  ASSERT_TRUE(driver::link::open_model_port(false));
  EXPECT_EQ(rt::to_literal(call(&FP550_OTVORI_FISKALNI)), "\"0000001\"") << "the receipt is open";
  driver::link::release_model_port();
  script({"1"});
  mark();
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1);
  EXPECT_EQ(driver::receipts::testing::command_list(frames_since_mark()), "4C 4C") << "no frame added";
  ASSERT_EQ(boxes().size(), 1u);
  ASSERT_EQ(boxes()[0].lines.size(), 5u);
  EXPECT_EQ(boxes()[0].lines[0], "Fiskalni ili nefiskalni isečak je otvoren"_w);
  EXPECT_EQ(boxes()[0].lines[1], "Status zadnjeg fiskalnog isečka je:"_w);

  // Only the second answer counts.
  sim_->set_rules("4C data 0,0000,0000000000,0000000000");
  script({"1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1);
  EXPECT_EQ(boxes()[0].lines[0], "Fiskalni/Nefiskalni isečci su zatvoreni"_w);
}

// Box (3) says so when the receipt is still open after the close: here the
// device holds none of the demo's articles, so nothing is sold, the payment
// and the close are refused and the receipt stays open.
TEST_F(StatusDemos, TheThirdBoxTellsAReceiptTheCloseLeftOpen) {
  script({"1", "1", "1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].lines.size(), 4u) << "no state line before the close";
  EXPECT_EQ(boxes()[1].lines.size(), 4u);
  ASSERT_EQ(boxes()[2].lines.size(), 5u);
  EXPECT_EQ(boxes()[2].lines[0], "Fiskalni ili nefiskalni isečak je otvoren"_w);
  EXPECT_EQ(boxes()[2].lines[1], "Posle zatvaranja fiskalnog isečka status je:"_w);
}

TEST_F(StatusDemos, TheSecondDemoShowsTheStatusBeforeAndAfterPaymentAndAfterTheClose) {
  sim_->set_rules("4C data 1,0003,0000000066,0000000500");
  script({"1", "1", "1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2);
  std::vector<Frame> got = frames();
  EXPECT_EQ(driver::receipts::testing::command_list(got), "30 34 34 34 4C 35 4C 38 4C");
  EXPECT_EQ(got[0].data, "1;4826,1");
  EXPECT_EQ(got[5].data, "P+5.00");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "(1) Status fiskalnog isečka - PRE ZATVARANJA"_w);
  EXPECT_EQ(shown[1].title, "(2) Status fiskalnog isečka - PRE ZATVARANJA"_w);
  EXPECT_EQ(shown[2].title, "(3) Status fiskalnog isečka - POSLE ZATVARANJA"_w);
  EXPECT_EQ(shown[1].lines[0], "Posle naplate fiskalnog isečka status je:"_w);
  EXPECT_EQ(shown[1].lines[3], "Razlika               =          4.34");
  EXPECT_EQ(shown[2].lines[0], "Fiskalni ili nefiskalni isečak je otvoren"_w) << "the device says it is open";

  // A receipt the close has closed: box (3) has no state line.
  sim_->set_rules("");
  ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVgrupe", rt::Value("000000201000000000"), file("KASA.INI")));
  ASSERT_TRUE(ini::INI_WRITE("C", "PDV", "PDVflag", rt::Value("010110000"), file("KASA.INI")));
  ASSERT_TRUE(driver::link::open_model_port(false));
  for (const char* plu : {"00101", "00102", "00103"})
    ASSERT_TRUE(call(&FP550_ART_UPISI, {"", plu, "0.22", std::string("DEMO ") + plu, 20}).logical_or(false));
  driver::link::release_model_port();
  script({"1", "1", "1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2);
  shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].lines[3], "Razlika               =          4.34");
  ASSERT_EQ(shown[2].lines.size(), 4u);
  EXPECT_EQ(shown[2].lines[0], "Posle zatvaranja fiskalnog isečka status je:"_w);
}

// A status the device does not answer shows an error box, never figures of
// 0.00 it did not send; the receipt still goes on.
TEST_F(StatusDemos, AStatusWithoutAnAnswerIsNoStatusOfZeros) {
  sim_->set_rules("4C silent");
  script({"1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "Status zadnjeg fiskalnog isečka"_w);
  EXPECT_EQ(boxes()[0].detail, "error style=C colour=R");
  EXPECT_EQ(boxes()[0].lines[0], "FISKALNI PRINTER NIJE ODGOVORIO");
  script({"1", "1", "1"});
  mark();
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2);
  EXPECT_EQ(driver::receipts::testing::command_list(frames_since_mark()), "30 34 34 34 4C 35 4C 38 4C");
  ASSERT_EQ(boxes().size(), 3u);
  for (const ui::LogEntry& b : boxes()) {
    EXPECT_EQ(b.detail, "error style=C colour=R") << b.title;
    for (const std::string& line : b.lines) EXPECT_EQ(line.find("0.00"), std::string::npos) << b.title;
  }
  EXPECT_EQ(boxes()[2].title, "(3) Status fiskalnog isečka - POSLE ZATVARANJA"_w);
}

TEST_F(StatusDemos, WithoutAPortThereIsNoStatusToShow) {
  break_line_settings();
  for (rt::ExportFn demo : {&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1, &FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2}) {
    script(std::vector<std::string>(12, "1"));
    call(demo);
    // Only the serial layer's box about the port: nothing is sent after it.
    ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
    EXPECT_EQ(boxes()[0].title, "STOP");
  }
  EXPECT_TRUE(frames().empty());
}

}  // namespace
