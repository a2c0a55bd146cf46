// The demo fiscal receipts under the scripted front end, against fpsim.
#include "driver/receipts/demo_receipts.h"

#include "driver/receipts/entry_dialog.h"
#include "driver/receipts/receipts_fixture.h"
#include "platform/serial/serial_port.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::command_list;
using driver::receipts::testing::Frame;

using DemoReceipts = driver::receipts::testing::ReceiptsFixture;

// The boxes' titles and first two lines, "title|line;line", after the first
// log entries (question, form).
std::vector<std::string> box_heads(const std::vector<ui::LogEntry>& boxes) {
  // Joins each box's title and first two lines, for example "KUSUR|* KUSUR ZA KUPCA;0.34 Din.". A
  // box with no lines gives just "title|".
  std::vector<std::string> out;
  for (const ui::LogEntry& e : boxes) {
    std::string t = e.title + "|" + (e.lines.empty() ? "" : e.lines[0]);
    if (e.lines.size() > 1) t += ";" + e.lines[1];
    out.push_back(t);
  }
  return out;
}

// Each case scripts the dialog and the device, then checks the frames and the boxes. In the first
// case the status gives a total of 66 para against 100 paid, so the difference is 0.34, and the
// payment answer "R+34" also gives 0.34.
TEST_F(DemoReceipts, TheFirstDemoPaysAsEnteredAndShowsTheDifferences) {
  struct Case {
    const char* name;
    std::vector<std::string> form;  // actions on the entry dialog
    const char* device;             // fpsim rules
    const char* commands;
    const char* payment;
    std::vector<std::string> boxes;  // after the question
  } cases[] = {
      {"cash with change, status taken",
       {"set k1 1.00", "key F1"},
       "35 data R+34\n4C data 1,0003,0000000066,0000000100",
       "30 34 34 34 35 4C 38",
       "P+1.00",
       {"KUSUR|* KUSUR ZA KUPCA;0.34 Din.", "KUSUR|** KUSUR ZA KUPCA;0.34 Din.", "END|"}},
      {"cash short: the rest is paid at once",
       {"set k1 0.50", "press " + "Štampaj"_w},
       "35 data D+16\n4C data 1,0003,0000000066,0000000050",
       "30 34 34 34 35 35 4C 38",
       "P+0.50",
       {"DOPLATA|* DOPLATA KUPCA;-0.16 Din.", "DOPLATA|** DOPLATA KUPCA;-0.16 Din.", "END|"}},
      {"card: no ** box whatever the answer",
       {"set k1 0.66", "set g1 D", "key F1"},
       "35 data R+100\n4C data 1,0003,0000000066,0000000066",
       "30 34 34 34 35 4C 38",
       "D+0.66",
       {"END|"}},
      {"cheque without the status",
       {"set k1 2", "set g1 C", "set g2 N", "key F1"},
       "35 data R+134",
       "30 34 34 34 35 38",
       "C+2.00",
       {"END|"}},
      {"a mode outside PCD is refused",
       {"set g1 X", "set g1 p", "set k1 1", "key F1"},
       "35 data R+34\n4C data 1,0003,0000000066,0000000066",
       "30 34 34 34 35 4C 38",
       "P+1.00",
       {"KUSUR|** KUSUR ZA KUPCA;0.34 Din.", "END|"}},
      {"the status not answered",
       {"set g1 X", "set g1 p", "set k1 1", "key F1"},
       "35 data R+34\n4C silent",
       "30 34 34 34 35 4C 38",
       "P+1.00",
       {"STATUS FISKALNOG ISEČKA|FISKALNI PRINTER NIJE ODGOVORIO;STATUS ISEČKA NIJE PROČITAN"_w,
        "KUSUR|** KUSUR ZA KUPCA;0.34 Din.", "END|"}},
  };
  for (const auto& c : cases) {
    sim_->set_rules(c.device);
    // The first "1" answers the question, then the form actions run, then one "1" confirms each
    // box the case expects.
    std::vector<std::string> lines = {"1"};
    lines.insert(lines.end(), c.form.begin(), c.form.end());
    lines.insert(lines.end(), c.boxes.size(), "1");
    script(lines);
    // Set to 77 so that the demo's own assignment of 32 runs over a different value.
    rt::vars::set_public("nBrojac", rt::Value(77));
    // Only frames sent after this mark are counted, so earlier cases do not leak into this one.
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_TEST1)), "NIL") << c.name;
    std::vector<Frame> got = frames_since_mark();
    EXPECT_EQ(command_list(got), c.commands) << c.name;
    ASSERT_GE(got.size(), 5u) << c.name;
    EXPECT_EQ(got[0].sequence, 0x21) << c.name;
    // The open frame carries "1", the fixture's operator password and "1"; the sales use the
    // five-digit long codes.
    EXPECT_EQ(got[0].data, "1;4826,1") << c.name;
    EXPECT_EQ(got[1].data, "S00101*1") << c.name;
    EXPECT_EQ(got[3].data, "S00103*1") << c.name;
    EXPECT_EQ(got[4].data, c.payment) << c.name;
    std::vector<std::string> heads = box_heads(boxes());
    // The END box's lines carry the measured time, which differs from run to run, so only its
    // title is compared.
    for (std::string& h : heads)
      if (h.rfind("END|", 0) == 0) h = "END|";
    EXPECT_EQ(heads, c.boxes) << c.name;
    EXPECT_EQ(ui_->remaining(), 0u) << c.name;
    // Each case must release port 1 before the next case starts.
    EXPECT_FALSE(serial::is_open(1));
  }
}

TEST_F(DemoReceipts, LeavingTheDialogOrDecliningSendsNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    const char* result;
  } cases[] = {
      {"declined", {"2"}, ".F."},       {"question closed", {"0"}, ".F."},    {"Izlaz", {"1", "press Izlaz"}, "NIL"},
      {"Esc", {"1", "key ESC"}, "NIL"}, {"close box", {"1", "close"}, "NIL"},
  };
  for (const auto& c : cases) {
    script(c.script);
    EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_TEST1)), c.result) << c.name;
    EXPECT_EQ(ui_->remaining(), 0u) << c.name;
  }
  // TEST2 and TEST3 have no dialog, so only the declined question is tried for them.
  for (rt::ExportFn demo : {&FP550_FISKALNI_BON_TEST2, &FP550_FISKALNI_BON_TEST3}) {
    script({"2"});
    EXPECT_EQ(rt::to_literal(call(demo)), ".F.");
  }
  EXPECT_TRUE(frames().empty());
}

TEST_F(DemoReceipts, TheDialogReturnsWhatWasEntered) {
  use_model("DP35");
  // The protected total stays 0.66, the entered amount is taken, the mode keeps its default P and
  // the flag becomes N.
  script({"set k1 12.5", "set g2 N", "key F1"});
  EXPECT_EQ(rt::to_literal(call(&UNESI_PODATKE)), "{0.66, 12.5, \"P\", \"N\"}");
  const ui::LogEntry& form = ui_->log()[0];
  EXPECT_EQ(form.kind, ui::LogEntry::Kind::Form);
  EXPECT_EQ(form.title, "Test štampe Fiskalnog isečka: DP35"_w);
  // The dialog returns {} when left with Esc, even after a field was changed.
  script({"set f1 9", "key ESC"});
  EXPECT_EQ(rt::to_literal(call(&UNESI_PODATKE)), "{}");
}

TEST_F(DemoReceipts, TheSecondDemoSendsThePricesInTwoReceipts) {
  script({"1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_TEST2)), "NIL");
  std::vector<Frame> got = frames();
  EXPECT_EQ(command_list(got), "30 34 34 34 35 38 30 34 34 34 35 38");
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0].sequence, 0x21);
  // Both receipts start with the same open frame sequence, since each one opens the port again.
  EXPECT_EQ(got[6].sequence, 0x21);
  EXPECT_EQ(got[0].data, "1;4826,1");
  EXPECT_EQ(got[1].data, "S101*1#0.19");
  EXPECT_EQ(got[3].data, "S103*1#0.39");
  // The payment frame carries no data because TEST2 calls the payment export without arguments.
  EXPECT_EQ(got[4].data, "");
  EXPECT_EQ(got[7].data, "S101*1#0.11");
  EXPECT_EQ(got[9].data, "S103*1#0.33");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "* END *");
  // The question is the 18 lines of test2_question.
  EXPECT_EQ(ui_->log()[0].lines.size(), 18u);
}

TEST_F(DemoReceipts, TheThirdDemoProgramsTheArticlesWhateverTheDeviceSays) {
  // Every article command is answered with F, yet all six article frames and the receipt still go
  // out.
  sim_->set_rules("6B data F");
  // Eight answers cover the question, three "UPISAN" boxes, three "PROMENA CENE" boxes and the END
  // box.
  std::vector<std::string> lines(8, "1");
  script(lines);
  EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_TEST3)), "NIL");
  std::vector<Frame> got = frames();
  EXPECT_EQ(command_list(got), "6B 6B 6B 6B 6B 6B 30 34 34 34 35 38");
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0].data,
            "P\x80"
            "101,0.11,VINO TAMJANIKA");
  EXPECT_EQ(got[1].data,
            "P\xC5"
            "102,0.22,VINO KABERNET");
  EXPECT_EQ(got[2].data,
            "P\x80"
            "103,0.33,VINO BURGUNDAC");
  EXPECT_EQ(got[3].data, "C101,0.11");
  EXPECT_EQ(got[5].data, "C103,0.33");
  EXPECT_EQ(got[7].data, "S101*1");
  std::vector<std::string> heads = box_heads(boxes());
  ASSERT_EQ(heads.size(), 7u);
  EXPECT_EQ(heads[0], "|UPISAN ARTIKAL 101");
  EXPECT_EQ(heads[2], "|UPISAN ARTIKAL 103");
  EXPECT_EQ(heads[3], "|PROMENA CENE KOD 101");
  EXPECT_EQ(heads[5], "|PROMENA CENE KOD 103");
  EXPECT_EQ(boxes()[6].title, "END");
}

// A port that does not initialise: each receipt demo stops after the serial
// layer's box with false; nothing is sent, and no change or time is shown.
TEST_F(DemoReceipts, APortThatDoesNotInitialiseStopsTheReceiptDemos) {
  // With broken line settings, each demo must stop at the serial layer's STOP box.
  break_line_settings();
  const struct {
    const char* name;
    rt::ExportFn demo;
    std::vector<std::string> script;
  } cases[] = {{"first", &FP550_FISKALNI_BON_TEST1, {"1", "key F1"}},
               {"second", &FP550_FISKALNI_BON_TEST2, {"1"}},
               {"third", &FP550_FISKALNI_BON_TEST3, {"1"}}};
  for (const auto& c : cases) {
    std::vector<std::string> lines = c.script;
    // Twelve spare answers are added, so a demo that showed more boxes would fail the box count
    // instead of running out of script.
    lines.resize(lines.size() + 12, "1");
    script(lines);
    EXPECT_EQ(rt::to_literal(call(c.demo)), ".F.") << c.name;
    ASSERT_EQ(boxes().size(), 1u) << c.name << "\n" << ui_->transcript();
    EXPECT_EQ(boxes()[0].title, "STOP") << c.name;
  }
  EXPECT_TRUE(frames().empty());
}

TEST_F(DemoReceipts, StuckReceiptIsOpenAndCloseOnly) {
  EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_ZAGLAVI)), ".T.");
  std::vector<Frame> got = frames();
  EXPECT_EQ(command_list(got), "30 38");
  // The open frame uses the operator password, and the close frame carries no data.
  EXPECT_EQ(got[0].data, "1;4826,1");
  EXPECT_EQ(got[1].data, "");

  break_line_settings();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_ZAGLAVI)), ".F.");
  // The count still includes the two frames from the first call, so the failed call sent none.
  EXPECT_EQ(frames().size(), 2u);
}

}  // namespace
