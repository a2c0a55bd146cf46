// The customer display against fpsim.
#include "driver/receipts/customer_display.h"

#include "driver/receipts/receipts_fixture.h"
#include "platform/serial/serial_port.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;
using driver::receipts::testing::OneFrameCall;

using CustomerDisplay = driver::receipts::testing::ReceiptsFixture;

// Each case must return .T., send exactly one frame with its data unchanged and leave port 1
// closed. This includes the 25-byte and 45-byte texts, which are not cut.
TEST_F(CustomerDisplay, TextsGoOutExactlyAsGivenOnAPortOpeningOfTheirOwn) {
  std::string t25(25, 'x'), t45(45, 'y');
  const OneFrameCall cases[] = {
      {"clear", &FP550_DISPLAY_BRISI, {}, 0x21, ""},
      {"upper line default", &FP550_DISPLAY_GORE, {}, 0x2F, "TEKST U GORNJEM REDU"},
      {"upper line NIL", &FP550_DISPLAY_GORE, {rt::Value()}, 0x2F, "TEKST U GORNJEM REDU"},
      {"upper line empty", &FP550_DISPLAY_GORE, {""}, 0x2F, ""},
      {"lower line default", &FP550_DISPLAY_DOLE, {}, 0x23, "TEKST U DONJEM REDU!"},
      {"lower line of 25", &FP550_DISPLAY_DOLE, {t25}, 0x23, t25},
      {"both lines default", &FP550_DISPLAY_FULL, {}, 0x64, "tekst u gornjem redutekst u donjem redu!"},
      {"both lines of 45", &FP550_DISPLAY_FULL, {t45}, 0x64, t45},
      {"Latin letters stay Latin", &FP550_DISPLAY_GORE, {"ČAŠA ŽUTA"_w}, 0x2F, "ČAŠA ŽUTA"_w},
      {"the device's clock", &FP550_DISPLAY_DATUM, {}, 0x3F, ""},
  };
  for (const OneFrameCall& c : cases) {
    EXPECT_EQ(rt::to_literal(call_sending_one_frame(c)), ".T.") << c.name;
    // Each display command opens and closes the port itself, so it is closed after every call.
    EXPECT_FALSE(serial::is_open(1)) << c.name;
  }
  // A frame that went out shows no box.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(CustomerDisplay, OnlyBothLinesAndTheClockHaveATestModeBox) {
  // Makes every send fail, so each call must return .F.
  break_line_settings();
  struct Case {
    rt::ExportFn fn;
    const char* box;  // "" for none of its own
  } cases[] = {
      {&FP550_DISPLAY_BRISI, ""},
      {&FP550_DISPLAY_GORE, ""},
      {&FP550_DISPLAY_DOLE, ""},
      {&FP550_DISPLAY_FULL, "100|DISPLEJ 1+2 RED"},
      {&FP550_DISPLAY_DATUM, "63|DISPLEJ DATUM I SAT"},
  };
  // Outside test mode each failure shows one box. In test mode, only the commands with a code add
  // a second box, shown as code|title.
  for (bool test_mode : {false, true}) {
    if (test_mode) test_mode_on();
    for (const auto& c : cases) {
      // Two scripted answers cover the most boxes a single call can show.
      script({"1", "1"});
      EXPECT_EQ(rt::to_literal(call(c.fn)), ".F.") << c.box;
      std::vector<std::string> shown = box_texts();
      bool own = test_mode && *c.box != '\0';
      ASSERT_EQ(shown.size(), own ? 2u : 1u) << c.box << " test mode " << test_mode;
      if (own) {
        EXPECT_EQ(shown[1], c.box);
      }
    }
  }
}

// Each layout must be exactly 40 bytes, however long or short the item's fields are.
TEST_F(CustomerDisplay, TheItemTextLaysOutFortyBytes) {
  struct Case {
    const char* name;
    rt::Value item;
    std::string text;
  } cases[] = {
      {"short fields are filled", rt::Value::array({"101", "HLEB BEO", "kom", "1", "12.50", "12.50"}),
       "HLEB BEO" + std::string(12, ' ') + "kom" + " " + "1" + std::string(6, ' ') + " " + "12.50   "},
      {"long fields are cut", rt::Value::array({"1", std::string(25, 'N'), "litra", "1234567890", "1234567890", "9"}),
       std::string(20, 'N') + "lit" + " " + "1234567" + " " + "12345678"},
      {"code and value take no part", rt::Value::array({"999999", "HLEB BEO", "kom", "1", "12.50", "99999.99"}),
       "HLEB BEO" + std::string(12, ' ') + "kom" + " " + "1" + std::string(6, ' ') + " " + "12.50   "},
      {"numbers in their text form", rt::Value::array({1, "MLEKO", "l", 2, 2.5, 5}),
       "MLEKO" + std::string(15, ' ') + "l  " + " " + "2      " + " " + "2.50    "},
      {"a short item counts its missing fields as empty", rt::Value::array({"1", "SO"}), "SO" + std::string(38, ' ')},
  };
  for (const auto& c : cases) {
    std::string text = item_display_text(c.item);
    EXPECT_EQ(text.size(), 40u) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(CustomerDisplay, EachItemRestartsTheSequenceAndLeavesTheCallersAreaSelected) {
  // nBrojac starts far from 32, so the check below proves the restart. The text variables start as
  // NIL so the later checks prove they were assigned.
  rt::vars::set_public("nBrojac", rt::Value(90));
  for (const char* name : {"TEXT", "display_naziv", "display_vred"}) rt::vars::set_public(name, rt::Value());
  // Area 5 is selected before the call and must be selected again after it.
  tables::select_area(5);
  rt::Value item = rt::Value::array({"101", "HLEB BEO", "kom", "1", "12.50", "12.50"});
  EXPECT_EQ(rt::to_literal(call(&RACUN_DISPLAY_PRINTERA, {item})), "NIL");
  EXPECT_EQ(tables::current_area(), 5);
  // 32 plus three advances: one from N_BROJAC and one for each of the two frames.
  EXPECT_EQ(rt::vars::get("nBrojac").number_or(0), 35);
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].command, 0x21);
  // 32, one advance by the display itself, one per exchange.
  EXPECT_EQ(got[0].sequence, 0x22);
  EXPECT_EQ(got[1].command, 0x64);
  EXPECT_EQ(got[1].sequence, 0x23);
  EXPECT_EQ(got[1].data, item_display_text(item));
  EXPECT_EQ(text_var("TEXT"), item_display_text(item));
  EXPECT_EQ(text_var("display_naziv"), "HLEB BEO");
  EXPECT_EQ(text_var("display_vred"), "12.50");
  // The port is closed again after both frames.
  EXPECT_FALSE(serial::is_open(1));

  // A second item starts over at 32 again.
  call(&RACUN_DISPLAY_PRINTERA, {item});
  // Frame 2 is the second item's clear, sent at 0x22 again because nBrojac restarts for each item.
  EXPECT_EQ(frames()[2].sequence, 0x22);
}

// Each demo must send a clear and then its own command. FP550_ARTIKAL_DISPLAY called with no text
// sends the banner.
TEST_F(CustomerDisplay, TheDemosClearFirstAndTheBannerFillsBothLines) {
  struct Case {
    rt::ExportFn fn;
    rt::Args args;
    int command;
    std::string data;
  } cases[] = {
      {&FP550_DISPLAY_GORE_TEST, {"GORE"}, 0x2F, "GORE"},
      {&FP550_DISPLAY_DOLE_TEST, {}, 0x23, "TEKST U DONJEM REDU!"},
      {&FP550_DISPLAY_FULL_TEST, {"OBA"}, 0x64, "OBA"},
      {&FP550_DISPLAY_DATUM_TEST, {}, 0x3F, ""},
  };
  for (const auto& c : cases) {
    mark();
    EXPECT_EQ(rt::to_literal(call(c.fn, c.args)), "NIL");
    // Only frames sent since mark() count, so each case sees just its own two frames.
    std::vector<Frame> got = frames_since_mark();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, 0x21);
    EXPECT_EQ(got[1].command, c.command);
    EXPECT_EQ(got[1].data, c.data);
  }
  mark();
  call(&FP550_ARTIKAL_DISPLAY);
  std::vector<Frame> got = frames_since_mark();
  ASSERT_EQ(got.size(), 2u);
  // The banner is 39 bytes, one short of filling both lines, and goes out unpadded.
  EXPECT_EQ(got[1].data.size(), 39u);
}

}  // namespace
