// Non-fiscal receipts and their demos, against fpsim.
#include "driver/receipts/non_fiscal_receipt.h"

#include "driver/receipts/maker_texts.h"
#include "driver/receipts/non_fiscal_demos.h"
#include "driver/receipts/receipts_fixture.h"
#include "platform/serial/serial_port.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/every_model.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;

using NonFiscal = driver::receipts::testing::ReceiptsFixture;

// Keeps only the data of the print-line frames (0x2A), in order; the open and close frames carry
// no line.
std::vector<std::string> printed_lines(const std::vector<Frame>& frames) {
  std::vector<std::string> out;
  for (const Frame& f : frames)
    if (f.command == 0x2A) out.push_back(f.data);
  return out;
}

// Wraps texts as a runtime array, the form FP550_NEFISKALNI_BON takes for its lines.
rt::Value texts(const std::vector<std::string>& lines) {
  rt::ValueList v;
  for (const std::string& l : lines) v.push_back(rt::Value(l));
  return rt::Value::array(std::move(v));
}

TEST_F(NonFiscal, AReceiptIsOneOpenOneLineEachAndOneClose) {
  std::string wide(60, 'w');
  struct Case {
    const char* name;
    rt::Args args;
    std::vector<std::string> lines;
  } cases[] = {
      {"no lines", {rt::Value::array()}, {}},
      {"the default receipt", {}, {std::string(kMakerWeb), std::string(kMakerName)}},
      {"lines as given: an empty one, a wide one", {texts({"PRVI", "", wide})}, {"PRVI", "", wide}},
  };
  for (const auto& c : cases) {
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_BON, c.args)), ".T.") << c.name;
    std::vector<Frame> got = frames_since_mark();
    // The ASSERT ends the case before front() and back() could read an empty list.
    ASSERT_GE(got.size(), 2u) << c.name;
    EXPECT_EQ(got.front().command, 0x26) << c.name;
    EXPECT_EQ(got.back().command, 0x27) << c.name;
    // Exactly one frame per line sits between open and close: three lines give five frames.
    EXPECT_EQ(got.size(), c.lines.size() + 2) << c.name;
    EXPECT_EQ(printed_lines(got), c.lines) << c.name;
    // The receipt released the port it opened for itself.
    EXPECT_FALSE(serial::is_open(1)) << c.name;
  }
  // No case showed a box, because every frame went out.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(NonFiscal, ALineThatIsNotSentStopsNothingButTheResultSaysSo) {
  // More than 219 bytes: the link refuses to send it (with its box).
  std::string too_long(220, 'x');
  // Answers the link's box for the refused line.
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_BON, {texts({"1", too_long, "3", "4", "5"})})), ".F.");
  // The refused line stops nothing: open, four prints for the other lines, then the close.
  EXPECT_EQ(driver::receipts::testing::command_list(frames()), "26 2A 2A 2A 2A 27");
  EXPECT_EQ(printed_lines(frames()), (std::vector<std::string>{"1", "3", "4", "5"}));
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(NonFiscal, APortThatDoesNotInitialiseSendsNothing) {
  // The line settings are broken, so the port does not initialise.
  break_line_settings();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_BON, {texts({"A"})})), ".F.");
  // The demo too: after its question, the serial layer's box and nothing more.
  script(std::vector<std::string>(6, "1"));
  EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_TEST, {0})), ".F.");
  ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
  EXPECT_EQ(boxes()[0].title, "STOP");
  // Neither call sent any frame.
  EXPECT_TRUE(frames().empty());
}

TEST_F(NonFiscal, TheCommandsOwnBoxesInTestMode) {
  // In test mode each unsent command adds its own box after the serial layer's, so three calls
  // give six boxes.
  test_mode_on();
  script({"1", "1", "1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OTVORI_NEFISKALNI)), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_STAMPAJ_NEFISKALNI, {"x"})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_ZATVORI_NEFISKALNI)), ".F.");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 6u);
  // The odd indexes hold the command boxes, as code|title.
  EXPECT_EQ(shown[1], "NI-38|OTVARANJE NEFISKALNOG BONA");
  EXPECT_EQ(shown[3], "NI-42|" + "ŠTAMPANJE NEFISKALNOG BONA"_w);
  EXPECT_EQ(shown[5], "NI-39|ZATVARANJE NEFISKALNOG BONA");
}

TEST_F(NonFiscal, TheDemoReceiptsFitTwentyOrThirtyColumns) {
  struct Case {
    const char* model;
    size_t width;
  } cases[] = {{"POSM", 20},  {"POST", 20},  {"FP550", 30}, {"BINGO", 20}, {"FP600", 30},
               {"DP35", 20},  {"DP55", 20},  {"GP550", 30}, {"GP350", 20}, {"GP100", 20}};
  // Each case runs once per model in the store's model list.
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    std::vector<std::string> s = short_demo_receipt(c.model);
    std::vector<std::string> l = long_demo_receipt(c.model);
    std::vector<std::string> a = articles_demo_receipt(c.model);
    ASSERT_EQ(s.size(), 4u);
    ASSERT_EQ(l.size(), 14u);
    ASSERT_EQ(a.size(), 14u);
    EXPECT_EQ(s[1], c.model);
    EXPECT_EQ(l[13], c.model);
    for (size_t i : {0, 2, 3}) EXPECT_EQ(s[i].size(), c.width) << c.model << " short line " << i + 1;
    for (size_t i : {0, 1, 2, 3, 6, 11, 12}) EXPECT_EQ(l[i].size(), c.width) << c.model << " long line " << i + 1;
    if (c.width == 30) {
      for (size_t i : {4, 5, 7, 8, 9, 10}) EXPECT_EQ(l[i].size(), 30u) << c.model << " long line " << i + 1;
      // The first article line is one short of the width: 29 of 30 columns.
      EXPECT_EQ(a[0].size(), 29u);
      EXPECT_EQ(a[1].size(), 30u);
      EXPECT_EQ(a[3], "PRINTER:  " + std::string(c.model) + " (red 30 slova)");
    } else {
      EXPECT_EQ(l[4].size(), 21u);
      EXPECT_EQ(l[5].size(), 11u);
      for (size_t i : {7, 8, 9}) EXPECT_EQ(l[i].size(), 21u) << c.model << " long line " << i + 1;
      EXPECT_EQ(a[0].size(), 19u);
      EXPECT_EQ(a[1].size(), 20u);
      EXPECT_EQ(a[3], std::string(c.model) + " (red 20 slova)");
    }
  });
}

TEST_F(NonFiscal, TheDemoAsksPrintsTheChosenReceiptAndShowsTheTime) {
  struct Case {
    const char* model;
    rt::Args args;
    size_t lines;
  } cases[] = {
      {"GP350", {}, 4},
      {"GP350", {0}, 4},
      {"FP600", {1}, 14},
      {"FP600", {7}, 14},
  };
  for (const auto& c : cases) {
    use_model(c.model);
    // One answer for the question and one for the timing box.
    script({"1", "1"});
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_TEST, c.args)), ".T.");
    std::vector<Frame> got = frames_since_mark();
    std::vector<std::string> want = c.lines == 4 ? short_demo_receipt(c.model) : long_demo_receipt(c.model);
    EXPECT_EQ(printed_lines(got), want) << c.model;
    // Open and close frame around the printed lines.
    EXPECT_EQ(got.size(), want.size() + 2);
    const std::vector<ui::LogEntry>& log = ui_->log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, ui::LogEntry::Kind::Choice);
    EXPECT_EQ(log[0].title, "NEFISKALNI ISEČAK-"_w + c.model);
    // 23 lines; the fourth ends in ";", which the box takes as one more break.
    EXPECT_EQ(log[0].lines.size(), 24u);
    EXPECT_EQ(log[0].lines[4], "");
    EXPECT_EQ(log[0].lines.back(), "ŠTAMPATE LI NEFISKALNI DEMO ISEČAK"_w);
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"  DA  ", "  NE  "}));
    // The timing box is titled "TAJMING " followed by a value.
    EXPECT_EQ(log[1].title, "TAJMING 5");
    ASSERT_EQ(log[1].lines.size(), 1u);
    // The seconds depend on the run, so only the start and the end of the line are fixed.
    EXPECT_EQ(log[1].lines[0].rfind("Vreme stampe = ", 0), 0u);
    EXPECT_EQ(log[1].lines[0].substr(log[1].lines[0].size() - 5), " sec.");
  }
}

TEST_F(NonFiscal, DecliningADemoSendsNothing) {
  for (rt::ExportFn demo : {&FP550_NEFISKALNI_TEST, &FP550_NEFISKALNI_BON_TEST}) {
    // "2" and "0" are both refusals.
    for (const char* answer : {"2", "0"}) {
      script({answer});
      EXPECT_EQ(rt::to_literal(call(demo)), ".F.");
    }
  }
  // None of the four refused calls sent a frame.
  EXPECT_TRUE(frames().empty());
}

TEST_F(NonFiscal, TheArticlesDemoPrintsThroughTheWholeReceipt) {
  use_model("GP350");
  script({"1"});
  // The articles demo gives NIL on success, not true.
  EXPECT_EQ(rt::to_literal(call(&FP550_NEFISKALNI_BON_TEST)), "NIL");
  EXPECT_EQ(printed_lines(frames()), articles_demo_receipt("GP350"));
  ASSERT_EQ(ui_->log().size(), 1u);
  // The question box lists the articles; its fifth line is the first one.
  EXPECT_EQ(ui_->log()[0].lines.size(), 20u);
  EXPECT_EQ(ui_->log()[0].lines[4], "  101 VINO TAMJANIKA 1 kom x cena 0,11");
}

}  // namespace
