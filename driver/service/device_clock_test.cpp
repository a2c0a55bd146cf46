// The device clock: reading, the entry dialog and its guards, summer and
// winter time, against fpsim.
#include "driver/service/device_clock.h"

#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::service;
using driver::receipts::testing::command_list;
using Clock = driver::service::testing::ServiceFixture;

// clock_pair is checked on its own, then through FP550_PROCITAJ_DATUM, which must turn a dd/mm/yy
// format into dd.mm.yyyy and copy the answer into c_PODACI.
TEST_F(Clock, ReadingParsesTheDeviceText) {
  EXPECT_EQ(rt::to_literal(clock_pair("05-03-21 14:07:09")), "{\"05.03.2021\", \"14:07:09\"}");
  sim_->set_rules("3E data 05-03-21 14:07:09");
  rt::set_date_format("dd/mm/yy");
  rt::vars::set_public("c_PODACI", "");  // the host's variable receives the answer
  EXPECT_EQ(rt::to_literal(call(&FP550_PROCITAJ_DATUM)), "{\"05.03.2021\", \"14:07:09\"}");
  EXPECT_EQ(rt::date_format(), "dd.mm.yyyy");
  EXPECT_EQ(text_var("c_PODACI"), "05-03-21 14:07:09");
  script({"1"});
  call(&FP550_PROCITAJ_DATUM_TEST);
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0], "FISKALNI PRINTER DP35|Datum i vreme:;05.03.2021;14:07:09;");

  // Without an answer the plain read still returns a pair, built from empty parts: "..20" and "".
  silent_device();
  set_read_time_out(100);
  EXPECT_EQ(rt::to_literal(call(&FP550_PROCITAJ_DATUM)), "{\"..20\", \"\"}");
}

// A clock the device did not read out is no date of "..20": the box says
// that it did not answer.
TEST_F(Clock, AReadingWithoutAnAnswerShowsTheNoAnswerBox) {
  // The test read tells a missing answer, so the no-answer box opens with the DATUM I VREME line
  // under it.
  silent_device();
  set_read_time_out(100);
  script({"1"});
  call(&FP550_PROCITAJ_DATUM_TEST);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(box_texts()[0], "FISKALNI PRINTER DP35|FISKALNI PRINTER NIJE ODGOVORIO;DATUM I VREME NISU PROČITANI"_w);
  EXPECT_EQ(boxes()[0].detail, "error style=CB colour=R");
}

TEST_F(Clock, DateAndTimeChecks) {
  struct DateCase {
    int y, m, d;
    bool allowed;
  } dates[] = {{2014, 12, 31, false}, {2015, 1, 1, true}, {2098, 12, 30, true}, {2098, 12, 31, false}};
  for (const DateCase& c : dates)
    EXPECT_EQ(clock_date_allowed(rt::Date::from_ymd(c.y, c.m, c.d)), c.allowed) << c.y << "-" << c.m << "-" << c.d;
  struct TimeCase {
    const char* time;
    bool allowed;
  } times[] = {{"00:00:00", true},  {"23:59:59", true},  {"24:00:00", false}, {"25:61:99", false},
               {"12:60:00", false}, {"12:00:60", false}, {"12:00", false},    {"1a:00:00", false}};
  for (const TimeCase& c : times) EXPECT_EQ(clock_time_allowed(c.time), c.allowed) << c.time;
  // 2021-03-05 goes out day first, with a two-digit year.
  EXPECT_EQ(clock_text(rt::Date::from_ymd(2021, 3, 5), "14:07:09"), "05-03-21 14:07:09");
}

TEST_F(Clock, SettingTheClockFromTheDialog) {
  // The simulator is in service mode so that it takes the set command; the script fills both
  // entries, confirms, answers Yes and gives the code.
  sim_->set_rules("mode service");
  rt::vars::set_public("c_PODACI", rt::Value(""));  // the read-back's answer lands here
  set_service_code("7777");
  script({"set dDatum 05.03.2021", "set cTime 14:07:09", "press Potvrdi", "Y", "7777"});
  EXPECT_EQ(rt::to_literal(call(&FP550_UPISI_DATUM)), "\"\"");
  // Exactly the set frame and one read-back go out, 0x3D then 0x3E.
  EXPECT_EQ(command_list(frames()), "3D 3E");
  EXPECT_EQ(frames()[0].data, "05-03-21 14:07:09");
  // Only the part up to the minute is compared, since the seconds may have moved on by the
  // read-back.
  EXPECT_EQ(text_var("c_PODACI").substr(0, 14), "05-03-21 14:07") << "the device took it";
  std::vector<ui::LogEntry> questions = entries(ui::LogEntry::Kind::Question);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "IZMENA DATUMA U PRINTERU-DP35");
  // Each ';' of the question becomes its own line.
  EXPECT_EQ(questions[0].lines, (std::vector<std::string>{
                                    "UPIS U FISKALNI PRINTER-DP35",
                                    "DATUMA I VREMENA SAT:MIN:SEC",
                                    "   ",
                                    "   05-03-21 14:07:09",
                                    "   ",
                                    "   Datum = 05.03.2021",
                                    "   Vreme = 14:07:09",
                                    " ",
                                    "Ova operacija je moguća samo"_w,
                                    "u servisnom modu printera.",
                                    " ",
                                }));
  ASSERT_EQ(entries(ui::LogEntry::Kind::Form).size(), 1u);
  EXPECT_EQ(entries(ui::LogEntry::Kind::Form)[0].title, "FISKALNI PRINTER-DP35");
}

// 31.12.2014 and 31.12.2098 are refused and 30.12.2098 is taken; 24:00:00 is refused. The first
// two answers and the fourth match each other, while the third differs.
TEST_F(Clock, TheDialogRefusesDatesAndTimesOutsideTheRange) {
  set_service_code("7777");
  script({"set dDatum 31.12.2014", "set dDatum 31.12.2098", "set dDatum 30.12.2098", "set cTime 24:00:00",
          "set cTime 23:59:59", "press Potvrdi", "Y", "7777"});
  EXPECT_EQ(rt::to_literal(call(&FP550_UPIS_DATUMA_SATA)), "\"30-12-98 23:59:59\"");
  std::vector<ui::LogEntry> actions = entries(ui::LogEntry::Kind::Action);
  ASSERT_GE(actions.size(), 5u);
  EXPECT_NE(actions[0].answer, actions[2].answer);  // refused, then taken
  EXPECT_EQ(actions[0].answer, actions[1].answer);
  EXPECT_EQ(actions[3].answer, actions[0].answer);
  // The dialog alone sends nothing, even after Yes and the code.
  EXPECT_TRUE(frames().empty());
}

// Each way out is tried on the dialog alone, which returns " ", and through FP550_UPISI_DATUM,
// which returns ""; every scripted answer must be used up.
TEST_F(Clock, NothingIsSentAfterCancelNoOrARefusedCode) {
  set_service_code("7777");
  struct Case {
    const char* name;
    std::vector<std::string> script;
  } cases[] = {
      {"Odustani", {"press Odustani"}},
      {"Esc", {"key ESC"}},
      {"No", {"press Potvrdi", "N"}},
      {"wrong code", {"press Potvrdi", "Y", "1234", "1"}},
      {"code cancelled", {"press Potvrdi", "Y", "key ESC"}},
  };
  for (const Case& c : cases) {
    script(c.script);
    EXPECT_EQ(rt::to_literal(call(&FP550_UPIS_DATUMA_SATA)), "\" \"") << c.name;
    script(c.script);
    EXPECT_EQ(rt::to_literal(call(&FP550_UPISI_DATUM)), "\"\"") << c.name;
    EXPECT_EQ(ui_->remaining(), 0u) << c.name;
  }
  // Across all ten calls no frame goes out.
  EXPECT_TRUE(frames().empty());
}

TEST_F(Clock, SummerAndWinterTime) {
  set_service_code("7777");
  // Choosing "Prekid" or closing the box asks for no code and sends nothing.
  for (const char* choice : {"3", "0"}) {
    script({choice});
    EXPECT_EQ(rt::to_literal(call(&FP550_LETNJEZIMSKOVREME)), ".F.");
    EXPECT_TRUE(entries(ui::LogEntry::Kind::Secret).empty());
  }
  // A wrong code returns .F. before anything is sent, not even the first hour read.
  script({"1", "1234", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_LETNJEZIMSKOVREME)), ".F.");
  EXPECT_TRUE(frames().empty());

  struct Case {
    const char* choice;
    const char* rules;
    std::string data;
    std::string box;
  } cases[] = {
      {"1", "", "1", "LETNJE VREME-DP35|SAT JE POMEREN|info style=CB colour=R"},
      {"2", "", "0", "ZIMSKO VREME-DP35|SAT JE POMEREN|info style=CB colour=B"},
      {"Letnje vreme", "3E data 05-03-21 14:07:09", "1", "LETNJE VREME-DP35|SAT NIJE POMEREN|error style=CB colour=R"},
      {"2", "3E silent", "0",
       "ZIMSKO VREME-DP35|SAT NIJE MOGUĆE PROVERITI;PROČITAJTE DATUM I SAT IZ PRINTERA|error style=CB colour=R"_w},
  };
  // With no rules the simulator's clock moves and the box says it was shifted; a fixed 3E answer
  // gives the same hour twice, and a silent 3E gives no hour, so the box says it cannot check.
  // Every case still sends read, shift, read, with data "1" for summer and "0" for winter.
  for (const Case& c : cases) {
    sim_->set_rules(c.rules);
    // The choice can be given by number or by its button text.
    script({c.choice, "7777", "1"});
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_LETNJEZIMSKOVREME)), ".T.") << c.choice;
    std::vector<driver::service::testing::Frame> got = frames_since_mark();
    EXPECT_EQ(command_list(got), "3E 3C 3E") << c.choice;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].data, c.data);
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0] + "|" + boxes()[0].detail, c.box) << c.choice;
  }
  // The choice box has four lines: the two hints, a rule of 45 underscores and the once-a-year
  // warning.
  std::vector<ui::LogEntry> choices = entries(ui::LogEntry::Kind::Choice);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].title, "FISKALNI PRINTER-DP35");
  EXPECT_EQ(choices[0].lines.size(), 4u);
  EXPECT_EQ(choices[0].lines[2], std::string(45, '_'));
}

}  // namespace
