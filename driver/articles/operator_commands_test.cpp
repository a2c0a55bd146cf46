// The operator commands against fpsim.
#include "driver/articles/operator_commands.h"

#include "driver/articles/articles_fixture.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;
using driver::receipts::testing::OneFrameCall;
using Operators = driver::articles::testing::ArticlesFixture;

// Each case expects its export to send exactly one frame with the given command byte and data;
// 4826 is the password the fixture configures.
TEST_F(Operators, EachCommandSendsItsDataWithDefaultsForMissingArguments) {
  const OneFrameCall cases[] = {
      {"password, no arguments", &FP550_OPERATER_PASSWORD, {}, 0x65, "1,4826,4826"},
      {"password", &FP550_OPERATER_PASSWORD, {"2", "4826", "1111"}, 0x65, "2,4826,1111"},
      {"name, empty name kept", &FP550_OPERATER_NAME, {"3", "4826", ""}, 0x66, "3,4826,"},
      {"name, default name", &FP550_OPERATER_NAME, {"4"}, 0x66, std::string("4,4826,") + kDefaultOperatorName},
      {"report by operators", &FP550_IZVESTAJ_PO_OPERATERIMA, {}, 0x69, ""},
      {"clearing, operator alone", &FP550_OPERATER_NULIRANJE, {"2"}, 0x68, "2,4826"},
      {"operator data, default", &FP550_OPERATER_IZVESTAJ, {}, 0x70, "1"},
  };
  EXPECT_EQ(std::string(kDefaultOperatorName).size(), 19u);
  for (const OneFrameCall& c : cases) {
    rt::Value result = call_sending_one_frame(c);
    // 0x70 returns the ten texts rather than a logical, so only the other commands are checked for
    // .T.
    if (c.command != 0x70) {
      EXPECT_EQ(rt::to_literal(result), ".T.") << c.name;
    }
  }
  // Every frame went out, so no command showed a box.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Operators, TheDefaultPasswordIsTheConfiguredOne) {
  // With 1357 written to KASA.INI, both a missing password and a NIL one take 1357.
  ASSERT_TRUE(ini::INI_WRITE("C", "PRINTER_CFG", "lozinka_operatera", rt::Value("1357"), file("KASA.INI")));
  call(&FP550_OPERATER_NULIRANJE, {"5"});
  call(&FP550_OPERATER_PASSWORD, {"5", rt::Value(), "2468"});
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, "5,1357");
  EXPECT_EQ(got[1].data, "5,1357,2468");
}

TEST_F(Operators, TheAnswerIsCopiedIntoTheCallersVariables) {
  // Pre-set so that the copy of the answer is visible.
  rt::vars::set_public("c_PODACI", "old");
  rt::vars::set_public("c_STATUS", "old");
  // Old password 9999 is wrong, so the device refuses, yet the call still returns .T.
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_PASSWORD, {"1", "9999", "1234"})), ".T.")
      << "a refusal is still a sent frame";
  // The refusal stands in the copied data; the status holds six bytes.
  EXPECT_EQ(text_var("c_PODACI"), "F");
  EXPECT_EQ(text_var("c_STATUS").size(), 6u);
}

TEST_F(Operators, OperatorDataIsSplitIntoTenTexts) {
  struct Case {
    const char* name;
    // The simulator's answer to 0x70; texts() joins the result with "|".
    const char* rules;
    std::string data;
  } cases[] = {
      {"six fields", "70 data r,a;b,c;d,e;f,g;h,n", "r|a|b|c|d|e|f|g|h|n"},
      {"fewer fields", "70 data 7,2;3.00", "7|2|3.00|||||||"},
      {"no data", "70 data ", "|||||||||"},
  };
  for (const auto& c : cases) {
    sim_->set_rules(c.rules);
    EXPECT_EQ(texts(call(&FP550_OPERATER_IZVESTAJ, {"1"})), c.data) << c.name;
  }
  // Sets a name and then reads it back next to the simulator's zero figures.
  sim_->set_rules("70 normal");
  call(&FP550_OPERATER_NAME, {"6", "4826", "MARKO"});
  EXPECT_EQ(texts(call(&FP550_OPERATER_IZVESTAJ, {"6"})), "0|0|0.00|0|0.00|0|0.00|0|0.00|MARKO");
}

TEST_F(Operators, AFrameNotSentIsFalseAndShowsTheCommandsBoxInTestModeOnly) {
  // The DP35 model with broken line settings stops any frame from being sent; each "1" answers one
  // box.
  use_model("DP35");
  break_line_settings();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_NULIRANJE, {"2"})), ".F.");
  // Outside test mode the only box is the serial layer's own.
  EXPECT_EQ(boxes().size(), 1u) << "only the serial layer's box";
  test_mode_on();
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_NULIRANJE, {"2"})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_IZVESTAJ, {"2"})), "{}");
  std::vector<std::string> shown = box_texts();
  // In test mode each failed call adds its command box after the serial layer's box, so the two
  // calls show four boxes.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1], "104|NULIRANJE PRODAJE OPERATERA");
  EXPECT_EQ(shown[3], "112|DOBIJANJE PODATAKA O OPERATERU");
  EXPECT_TRUE(frames().empty());
}

TEST_F(Operators, TheDisplayShowsTheFiguresOrSaysThereAreNone) {
  // The answer's six fields fill every line of the display.
  sim_->set_rules("70 data 12,3;450.00,1;5.00,0;0.00,2;30.00,ANA");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_IZVESTAJ_MSG, {"4"})), "NIL");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "PODACI O OPERATERU BROJ: 4|Ime operatera        ANA;br.fiskalnih isečaka 12;"
            "br.prodaja=iznos     3 = 450.00;br.popusta=iznos     1 = 5.00;br.dodataka=iznos    0 = 0.00;"
            "br.korekcija=iznos   2 = 30.00; "_w);

  use_model("DP35");
  break_line_settings();
  // With the line broken, the serial layer's box comes first, then the "Nema podataka" box.
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_IZVESTAJ_MSG, {"4"})), ".F.");
  shown = box_texts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "Nema podataka|Za operatera broj 4");
}

TEST_F(Operators, ThePasswordChangeAsksConfirmsAndNeverShowsAPassword) {
  // Answers: a quoted " 3 " as operator, the old password 4826, the new one 7, Y to confirm, and 1
  // to close the result box.
  script({"\" 3 \"", "4826", "7", "Y", "1"});
  call(&FP550_OPERATER_PASSWORD_TEST);
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, "3,4826,0007") << "one digit, passwords with four";
  std::vector<std::string> asked = logged(ui::LogEntry::Kind::Question);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Promena lozinke operatera|Za operatera   : 3;Menja se stara : ****;U novu lozinku : ****=yes");
  // Both passwords were asked as secrets.
  EXPECT_EQ(logged(ui::LogEntry::Kind::Secret).size(), 2u);
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Promenjena je lozinka operatera|Zapiši: za operatera   : 3;Postavljena je lozinka : ****"_w);
  // No rendered log entry holds either password.
  for (const ui::LogEntry& e : ui_->log()) {
    EXPECT_EQ(ui::render(e).find("0007"), std::string::npos) << ui::render(e);
    EXPECT_EQ(ui::render(e).find("4826"), std::string::npos) << ui::render(e);
  }

  // The old password is now wrong: the device refuses and the box says so.
  script({"3", "4826", "1", "Y", "1"});
  call(&FP550_OPERATER_PASSWORD_TEST);
  shown = box_texts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(0, shown[0].find('|')), "Nije promenjena lozinka operatera");

  // No: nothing is sent, nothing more is shown.
  mark();
  // "N" at the confirmation ends the command.
  script({"3", "0007", "1", "N"});
  call(&FP550_OPERATER_PASSWORD_TEST);
  EXPECT_TRUE(frames_since_mark().empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Operators, TheNameChangeShowsTheFiguresBeforeAndAfter) {
  // The two "1" answers close the boxes shown before and after the name is set.
  script({"2", "  PETAR  ", "1", "1"});
  call(&FP550_OPERATER_NAME_TEST);
  EXPECT_EQ(commands(), "70 66 70");
  EXPECT_EQ(frames()[1].data, "2,4826,PETAR");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  // The simulator starts with an empty name for operator 2.
  EXPECT_EQ(shown[0].lines[0], "Ime operatera        ");
  EXPECT_EQ(shown[1].lines[0], "Ime operatera        PETAR");
  // Pwd was assigned inside the command and does not survive its return.
  EXPECT_FALSE(rt::vars::exists("Pwd")) << "Pwd was the command's own";

  script({"7", "1"});
  // Answers "7" and then "1", which closes the figures box.
  call(&FP550_OPERATER_IZVESTAJ_TEST);
  EXPECT_EQ(frames().back().data, "7");
  EXPECT_EQ(boxes()[0].title, "PODACI O OPERATERU BROJ: 7");
}

// Esc on any prompt of an interactive command ends it there: no frame, no
// box, no further question. (Going on with the blanks of a cancelled prompt
// set a password of 0000 or erased a name.)
TEST_F(Operators, EscOnAnyPromptOfTheInteractiveCommandsSendsNothing) {
  struct Case {
    const char* name;
    rt::ExportFn fn;
    std::vector<std::string> answers;  // up to and with the Esc
  };
  const Case cases[] = {
      {"password: operator", &FP550_OPERATER_PASSWORD_TEST, {"key ESC"}},
      {"password: old", &FP550_OPERATER_PASSWORD_TEST, {"5", "key ESC"}},
      {"password: new", &FP550_OPERATER_PASSWORD_TEST, {"5", "4826", "key ESC"}},
      {"password: new, closed", &FP550_OPERATER_PASSWORD_TEST, {"5", "4826", "key CLOSE"}},
      {"name: operator", &FP550_OPERATER_NAME_TEST, {"key ESC"}},
      {"name: name", &FP550_OPERATER_NAME_TEST, {"2", "key ESC"}},
      {"operator data: operator", &FP550_OPERATER_IZVESTAJ_TEST, {"key ESC"}},
  };
  for (const Case& c : cases) {
    mark();
    script(c.answers);
    EXPECT_EQ(rt::to_literal(call(c.fn)), "NIL") << c.name;
    EXPECT_TRUE(frames_since_mark().empty()) << c.name << ": " << commands();
    EXPECT_TRUE(boxes().empty()) << c.name;
    // One log entry per scripted answer means that no question followed the cancel, whether by ESC
    // or CLOSE.
    EXPECT_EQ(ui_->log().size(), c.answers.size()) << c.name << ": asked once per answer, no more";
  }
}

}  // namespace
