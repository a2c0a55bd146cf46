// The periodic and per-article reports and the article counters, against
// fpsim.
#include "driver/service/periodic_reports.h"

#include "driver/link/protocol.h"
#include "driver/service/article_counters.h"
#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_date.h"

namespace {

using namespace driver::service;
using driver::receipts::testing::command_list;

class Periodic : public driver::service::testing::ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // Fixes the clock at 5 March 2021, 14:07:09, so today in ddmmyy form is "050321".
    rt::set_clock([] { return rt::ClockReading{rt::Date::from_ymd(2021, 3, 5), 14, 7, 9, 0}; });
  }
  static rt::Value date(int y, int m, int d) { return rt::Value(rt::Date::from_ymd(y, m, d)); }
};

TEST_F(Periodic, PeriodData) {
  struct Case {
    const char* name;
    rt::Args args;
    std::string data;
  } cases[] = {
      {"no dates: today twice", {}, "050321,050321"},
      {"a year", {date(2010, 1, 1), date(2010, 12, 31)}, "010110,311210"},
      {"first only: last is today", {date(2021, 2, 1)}, "010221,050321"},
      {"order is not checked", {date(2021, 3, 5), date(2021, 1, 1)}, "050321,010121"},
  };
  for (const auto& c : cases) {
    // The format is reset to a four-digit year before each call, so the check below proves the
    // call itself leaves "dd.mm.yy".
    rt::set_date_format("dd.mm.yyyy");
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_PERIODICNI_IZVESTAJ, c.args)), ".T.") << c.name;
    EXPECT_TRUE(sent_one_frame(0x4F, c.data)) << c.name;
    EXPECT_EQ(rt::date_format(), "dd.mm.yy");
  }
}

// The device refuses a reversed period and one that ends after its today;
// the report still says only that its frame went out (.T.), and the refusal
// is in the answer the host reads: "F" with the refusal mark.
TEST_F(Periodic, TheDeviceRefusesAReversedOrFuturePeriod) {
  struct Case {
    const char* name;
    rt::Args args;
    bool refused;
  } cases[] = {
      {"a past year", {date(2010, 1, 1), date(2010, 12, 31)}, false},
      {"reversed", {date(2010, 12, 31), date(2010, 1, 1)}, true},
      {"ends after the device's today", {date(2010, 1, 1), date(2098, 12, 30)}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::to_literal(call(&FP550_PERIODICNI_IZVESTAJ, c.args)), ".T.") << c.name;
    // Bit 0x02 of the first status byte is the refusal mark checked here. An accepted range leaves
    // that bit clear and cDataString empty.
    EXPECT_EQ(text_var("cDataString"), c.refused ? "F" : "") << c.name;
    EXPECT_EQ(text_var("cStatusString")[0] & 0x02, c.refused ? 0x02 : 0) << c.name;
  }
}

TEST_F(Periodic, ThePeriodPrompt) {
  // Escape at the period prompt sends nothing.
  script({"key ESC"});
  call(&FP550_PERIODICNI_IZVESTAJ_TEST);
  EXPECT_TRUE(frames().empty());
  rt::set_date_format("dd.mm.yyyy");
  // Dates are entered with a four-digit year but still go out as ddmmyy.
  script({"set DATUM1 01.01.2010", "set DATUM2 31.12.2010", "press Potvrdi"});
  call(&FP550_PERIODICNI_IZVESTAJ_TEST);
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_EQ(frames()[0].data, "010110,311210");
}

TEST_F(Periodic, PerArticleKinds) {
  struct Case {
    rt::Args args;
    std::string data;
  } cases[] = {{{}, "0"}, {{0}, "0"}, {{1}, "1"}, {{2}, "1"}, {{-1}, "1"}};
  for (const Case& c : cases) {
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_IZVESTAJ_PO_ARTIKLIMA, c.args)), ".T.");
    ASSERT_EQ(frames_since_mark().size(), 1u);
    EXPECT_EQ(frames_since_mark()[0].command, 0x6F);
    EXPECT_EQ(frames_since_mark()[0].data, c.data);
  }
  // With the line settings broken and test mode on, no frame goes out. Each call leaves two boxes,
  // and the second one carries its command's code and title.
  break_line_settings();
  test_mode_on();
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_IZVESTAJ_PO_ARTIKLIMA, {1})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_PERIODICNI_IZVESTAJ)), ".F.");
  ASSERT_EQ(box_texts().size(), 4u);
  EXPECT_EQ(box_texts()[1], "111-1|IZVEŠTAJ O ARTIKLIMA UPISANIM U FISKALNI PRINTER"_w);
  EXPECT_EQ(box_texts()[3], "79|PERIODIČNI IZVEŠTAJ"_w);
}

TEST_F(Periodic, TheQuestionsComeFirst) {
  // Both questions are answered No. TEST1 still counts before asking, so only the 0x6B count frame
  // goes out.
  script({"N", "N"});
  EXPECT_EQ(rt::to_literal(call(&FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0)), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1)), ".F.");
  EXPECT_EQ(command_list(frames()), "6B");  // only the count
  std::vector<ui::LogEntry> q = entries(ui::LogEntry::Kind::Question);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].title, "Lista prodatih artikala :: DP35");
  EXPECT_EQ(q[0].lines.size(), 9u);
  EXPECT_EQ(q[1].title, "Lista artikala upisanih u Fiskalni Printer :: DP35");
  // An empty device counts 0 articles, and the question is still asked because a count was read.
  EXPECT_EQ(q[1].lines[0], "Ukupno artikala u fiskalnom printeru = 0");
  EXPECT_EQ(q[1].lines.size(), 8u);

  // Programs two articles through the raw protocol so that the later count reads 2.
  for (const char* plu : {"101", "102"})
    driver::link::FP550_PROTOCOL({"\x6B", std::string("P\x80") + plu + ",1.00,A" + plu, "UPIS", true});
  script({"Y", "Y"});
  mark();
  call(&FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0);
  call(&FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1);
  // Each front end prints only after Yes: first the sold-today report, then the count and the
  // programmed-articles report.
  EXPECT_EQ(command_list(frames_since_mark()), "6F 6B 6F");
  EXPECT_EQ(frames_since_mark()[0].data, "0");
  EXPECT_EQ(frames_since_mark()[2].data, "1");
  EXPECT_EQ(entries(ui::LogEntry::Kind::Question)[1].lines[0], "Ukupno artikala u fiskalnom printeru = 2");
}

// Counters the device did not give are no count of 0: the no-answer box, no
// question, no report.
TEST_F(Periodic, NoCountOfArticlesIsNoCountOfZero) {
  // The device stays silent on 0x6B and the read time-out is short, so both counting attempts fail
  // quickly.
  sim_->set_rules("6B silent");
  set_read_time_out(25);
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1)), ".F.");
  EXPECT_EQ(command_list(frames()), "6B 6B") << "asked twice, nothing printed";
  EXPECT_TRUE(entries(ui::LogEntry::Kind::Question).empty());
  ASSERT_EQ(box_texts().size(), 1u);
  // The only box shown is the counting's no-answer box for the DP35.
  EXPECT_EQ(box_texts()[0], "BROJANJE ARTIKALA U FP DP35|FISKALNI PRINTER NIJE ODGOVORIO;"
                            "BROJ ARTIKALA U PRINTERU NIJE PROČITAN"_w);
}

TEST_F(Periodic, ArticleCounters) {
  struct Case {
    const char* name;
    const char* rules;
    std::string result;
    size_t exchanges;
  } cases[] = {
      {"counted", "6B data 32,03000,00042", "{\"32\", \"03000\", \"00042\"}", 1},
      {"refused", "6B data F", "{}", 1},
      {"no numbers", "6B data 32,ABC,00042", "{}", 1},
      {"no data twice: nothing made up", "6B silent", "{}", 2},
  };
  for (const Case& c : cases) {
    sim_->set_rules(c.rules);
    mark();
    // A refusal and a non-numeric counter both give an empty array rather than zeros. A silent
    // device is asked twice before the count gives up.
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_IZBROJI)), c.result) << c.name;
    EXPECT_EQ(frames_since_mark().size(), c.exchanges) << c.name;
    // Every count asks with the data "I".
    EXPECT_EQ(frames_since_mark()[0].data, "I");
  }
  // Without a sent frame the count gives an empty array and its test-mode message with code
  // "107-I".
  break_line_settings();
  test_mode_on();
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_IZBROJI)), "{}");
  EXPECT_EQ(box_texts()[1], "107-I|BROJANJE ARTIKALA U PRINTERU");
}

}  // namespace
