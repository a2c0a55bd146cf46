// The Z and X reports and their results box, against fpsim.
#include "driver/service/daily_reports.h"

#include "driver/link/port.h"
#include "driver/receipts/fiscal_receipt.h"

#include "driver/service/device_vat_rates.h"
#include "driver/service/periodic_reports.h"
#include "driver/service/running_totals.h"
#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::service;
using Reports = driver::service::testing::ServiceFixture;

// Each kind, including missing, fractional and negative ones, must go out as its data text; a show
// argument of 0 is appended so that no box opens.
TEST_F(Reports, DataByKind) {
  struct Case {
    const char* name;
    rt::ExportFn fn;
    rt::Args args;
    std::string data;
  } cases[] = {
      {"Z without arguments", &FP550_DNEVNI_IZVESTAJ, {}, "0A"},
      {"Z 0", &FP550_DNEVNI_IZVESTAJ, {0}, "0A"},
      {"Z 1", &FP550_DNEVNI_IZVESTAJ, {1}, "0"},
      {"Z 2", &FP550_DNEVNI_IZVESTAJ, {2}, "0N"},
      {"Z 3", &FP550_DNEVNI_IZVESTAJ, {3}, "0NA"},
      {"Z 4", &FP550_DNEVNI_IZVESTAJ, {4}, "0NA"},
      {"Z -1", &FP550_DNEVNI_IZVESTAJ, {-1}, "0NA"},
      {"Z 2.5", &FP550_DNEVNI_IZVESTAJ, {2.5}, "0NA"},
      {"X without arguments", &FP550_PRESEK_STANJA, {}, "1"},
      {"X 1", &FP550_PRESEK_STANJA, {1}, "1"},
      {"X 0", &FP550_PRESEK_STANJA, {0}, "2"},
      {"X 2", &FP550_PRESEK_STANJA, {2}, "2"},
  };
  for (const auto& c : cases) {
    rt::Args args = c.args;
    rt::ValueList values = args.values();
    // With no arguments a nil kind is pushed first, so the 0 lands in the show position.
    if (values.empty()) values.push_back(rt::Value());
    values.push_back(0);  // no results box
    // The frame log is marked before each call, so the frame check below concerns only this case.
    mark();
    EXPECT_EQ(rt::to_literal(call(c.fn, rt::Args(values))), ".T.") << c.name;
    EXPECT_TRUE(sent_one_frame(0x45, c.data)) << c.name;
  }
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Reports, ResultsBoxLines) {
  // Twelve fields: report number 12, total 49000 hundredths, then the group totals in fields 3 to
  // 11 (6000 gives 60.00, 12345 gives 123.45); field 12, 99, lies past the groups and is not
  // shown.
  std::vector<std::string> full = report_result_lines("12,49000,6000,0,0,28000,15000,0,0,0,12345,99");
  std::vector<std::string> expected = {
      "broj dnevnog izvestaja =             12",
      "zbir dnevnog izvestaja =         490.00",
      std::string(25, ' '),
      "zbir poreske grupe___A =          60.00",
      "zbir poreske grupe___G =           0.00",
      "zbir poreske grupe___D =           0.00",
      "zbir poreske grupe___\xD0 =         280.00",
      "zbir poreske grupe___E =         150.00",
      "zbir poreske grupe___\x8E =           0.00",
      "zbir poreske grupe___I =           0.00",
      "zbir poreske grupe___J =           0.00",
      "zbir poreske grupe___K =         123.45",
      " ",
  };
  EXPECT_EQ(full, expected);
  // An empty answer still gives all lines, with zeros; "3,100,100" shows 1.00 for the first group
  // and 0.00 where fields are missing.
  std::vector<std::string> empty = report_result_lines("");
  EXPECT_EQ(empty[0], "broj dnevnog izvestaja =              0");
  for (size_t i : {1u, 3u, 11u}) EXPECT_EQ(empty[i].substr(25), "          0.00");
  std::vector<std::string> shorter = report_result_lines("3,100,100");
  EXPECT_EQ(shorter[3], "zbir poreske grupe___A =           1.00");
  EXPECT_EQ(shorter[4], "zbir poreske grupe___G =           0.00");
}

TEST_F(Reports, TheReportShowsWhatTheDeviceAnswered) {
  // The simulator answers 0x45 with a total of 1500, shown as 15.00; the X call passes kind 2 and
  // show 1, so its title carries the data "2".
  sim_->set_rules("45 data 4,1500,0,0,0,1500");
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ)), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA, {2, 1})), ".T.");
  ASSERT_EQ(boxes().size(), 2u);
  EXPECT_EQ(boxes()[0].title, "DNEVNI IZVEŠTAJ 0A :: DP35"_w);
  EXPECT_EQ(boxes()[0].detail, "read style=C colour=R");
  EXPECT_EQ(boxes()[0].lines[1], "zbir dnevnog izvestaja =          15.00");
  EXPECT_EQ(boxes()[1].title, "PRESEK STANJA 2 :: DP35");
}

// A silent device still counts as sent, so the result is true and the box is the no-answer error;
// with show 0 no box opens at all.
TEST_F(Reports, NoAnswerIsNoReportOfZeros) {
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ)), ".T.");  // the frame went out
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].detail, "error style=C colour=R");
  EXPECT_EQ(boxes()[0].lines[0], "FISKALNI PRINTER NIJE ODGOVORIO");
  script({});
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA, {1, 0})), ".T.");
  EXPECT_TRUE(boxes().empty());
}

// A report the device refuses (a receipt open, a faulty printer) is said to
// be refused, with the device's answer: never a box of zeros that reads as a
// day without sales.
TEST_F(Reports, ARefusedReportIsNoReportOfZeros) {
  // A fiscal receipt opened here and left open when the port is released makes the device answer
  // both reports with "F".
  ASSERT_TRUE(driver::link::open_model_port());
  call(&driver::receipts::FP550_OTVORI_FISKALNI, {"1", "4826", "1"});
  driver::link::release_model_port();
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ)), ".T.");  // the frame went out
  // The answer also lands in the host variable cDataString.
  EXPECT_EQ(text_var("cDataString"), "F");
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA)), ".T.");
  ASSERT_EQ(boxes().size(), 2u);
  for (const ui::LogEntry& b : boxes()) {
    EXPECT_EQ(b.detail, "error style=C colour=R");
    ASSERT_GE(b.lines.size(), 3u);
    EXPECT_EQ(b.lines[0], "FISKALNI PRINTER JE ODBIO IZVEŠTAJ"_w);
    EXPECT_EQ(b.lines[1], "ODGOVOR PRINTERA: F");
    // Only the start of the status line is compared.
    EXPECT_EQ(b.lines[2].substr(0, 19), "STATUS PRINTERA: 82") << b.lines[2];
  }
  EXPECT_EQ(boxes()[0].title, "DNEVNI IZVEŠTAJ :: DP35"_w);
  EXPECT_EQ(boxes()[1].title, "PRESEK STANJA :: DP35");
  script({});
  // With show 0 or 2 the refusal is not shown.
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ, {0, 0})), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA, {1, 2})), ".T.");
  EXPECT_TRUE(boxes().empty());

  // The receipt cancelled, a device whose status reports an error.
  ASSERT_TRUE(driver::link::open_model_port());
  call(&driver::receipts::FP550_NAPLATI_FISKALNI);
  call(&driver::receipts::FP550_ZATVORI_FISKALNI);
  driver::link::release_model_port();
  // This answer is not "F"; the refusal comes from the status alone, since 0xA0 & 0x23 = 0x20 on
  // byte 0.
  sim_->set_rules("45 status A0 80 80 88 80 BA");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ)), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "FISKALNI PRINTER JE ODBIO IZVEŠTAJ"_w);
  EXPECT_EQ(boxes()[0].lines[2], "STATUS PRINTERA: A0 80 80 88 80 BA");
  // With the rules cleared the device gives the report again, and the read box opens.
  sim_->set_rules("");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA)), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].detail, "read style=C colour=R") << "a report the device gives is shown";
}

TEST_F(Reports, AFrameNotSentIsFalseWithoutResults) {
  // With broken line settings the frame never goes out, so both reports return .F. and show no
  // results; test mode makes the serial layer's boxes carry the command label and title.
  break_line_settings();
  test_mode_on();
  script({"1", "1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ, {2})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA)), ".F.");
  ASSERT_EQ(box_texts().size(), 4u);
  // The Z label stays "69-0" whatever the kind, here 2, while the X label follows its data,
  // "69-1".
  EXPECT_EQ(box_texts()[1], "69-0|DNEVNI IZVEŠTAJ"_w);
  EXPECT_EQ(box_texts()[3], "69-1|PRESEK STANJA");
}

TEST_F(Reports, TheReportsLeaveTheHostsLRetAlone) {
  struct Case {
    const char* name;
    rt::ExportFn fn;
    rt::Args args;
  } cases[] = {
      {"Z report", &FP550_DNEVNI_IZVESTAJ, {0, 0}},
      {"X report", &FP550_PRESEK_STANJA, {1, 0}},
      {"periodic report", &FP550_PERIODICNI_IZVESTAJ, {}},
      {"per-article report", &FP550_IZVESTAJ_PO_ARTIKLIMA, {}},
  };
  for (const Case& c : cases) {
    // A host lRet set beforehand must come through each report untouched.
    rt::vars::set_public("lRet", rt::Value("HOST"));
    EXPECT_EQ(rt::to_literal(call(c.fn, c.args)), ".T.") << c.name;
    EXPECT_EQ(text_var("lRet"), "HOST") << c.name;
  }
}

// Under a wait notice, a frame not sent is told (in test mode) only after
// the notice is down.
TEST_F(Reports, TheWaitNoticeIsDownBeforeTheFailureIsShown) {
  struct Case {
    const char* name;
    rt::ExportFn fn;
    const char* box;
  } cases[] = {
      {"VAT rates", &FP550_PDVSTOPE, "83"},
      {"periodic report", &FP550_PERIODICNI_IZVESTAJ, "79"},
      {"running totals", &FP550_DNEVNI_PDV, "65"},
  };
  break_line_settings();
  test_mode_on();
  // Each command raises a wait notice; the expected order is the wait, the serial layer's box, the
  // end of the wait, then the command's own box, titled with the code given in the case.
  for (const Case& c : cases) {
    script({"1", "1"});
    call(c.fn);
    std::vector<std::string> order;
    for (const ui::LogEntry& e : ui_->log()) {
      if (e.kind == ui::LogEntry::Kind::Wait) order.push_back("wait");
      if (e.kind == ui::LogEntry::Kind::WaitEnd) order.push_back("end");
      if (e.kind == ui::LogEntry::Kind::Box) order.push_back(e.title);
    }
    // The serial layer's box comes from inside the exchange; the command's own after the notice.
    ASSERT_EQ(order.size(), 4u) << c.name;
    EXPECT_EQ(order[0], "wait") << c.name;
    EXPECT_EQ(order[2], "end") << c.name;
    EXPECT_EQ(order[3], c.box) << c.name;
  }
}

}  // namespace
