// The running totals, their printed summaries and the Z-report check,
// against fpsim; and a whole fiscal day on the simulator.
#include "driver/service/running_totals.h"

#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/stuck_receipt.h"
#include "driver/service/daily_reports.h"
#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/every_model.h"

namespace {

using namespace driver::service;
using driver::service::testing::Frame;
using Totals = driver::service::testing::ServiceFixture;

// The summaries' separator line: twenty asterisks, the full receipt width that every printed line
// must fit within.
const std::string S(20, '*');

// Fixture for the summaries. It fixes the named variables, the clock and the settings file, so
// each receipt has a known head and tail that the tests rebuild with head(), tail() and with().
class Summaries : public Totals {
 protected:
  void SetUp() override {
    Totals::SetUp();
    rt::vars::set_public("P_NAZIV", "PRODAVNICA MARKET DOO BEOGRAD");
    rt::vars::set_public("MAG", "11");
    rt::vars::set_public("KAS", "02");
    rt::vars::set_public("Op_Code", "07");
    // The clock is pinned to 05.03.2021 14:07:09. That is the first tail line, and it is also the
    // today that a last-report read takes as its date when the frame was not sent.
    rt::set_clock([] { return rt::ClockReading{rt::Date::from_ymd(2021, 3, 5), 14, 7, 9, 0}; });
    // The firm's web address, from the package's settings in the data folder.
    ASSERT_TRUE(rt::set_data_dir(dir_));
    write("VALMERIX.INI", "[FIRMA]\r\nweb=www.market.rs\r\n");
  }

  // The shop name is cut to 20 columns, so "PRODAVNICA MARKET DOO BEOGRAD" keeps its first 20
  // characters, "PRODAVNICA MARKET DO".
  std::vector<std::string> head() const { return {"PRODAVNICA MARKET DO", "Objekat: 11 Kasa: 02", S}; }
  std::vector<std::string> tail(const std::string& model) const {
    return {"05.03.2021 14:07:09", model + ": Operater: 07", "www.market.rs"};
  }
  // Builds a whole expected receipt: 3 head lines, the body, then 3 tail lines. The model defaults
  // to DP35, the model the fixture's boxes name.
  std::vector<std::string> with(std::vector<std::string> body, const std::string& model = "DP35") const {
    std::vector<std::string> all = head();
    all.insert(all.end(), body.begin(), body.end());
    for (const std::string& t : tail(model)) all.push_back(t);
    return all;
  }
  // The lines printed by the last non-fiscal receipt (0x2A data), and the
  // frames' commands.
  std::vector<std::string> printed() const {
    // Collects the data of every recorded 0x2A frame, not just the last receipt's. After several
    // summaries it therefore holds all their lines in order, which GoldenLinesOfTheOtherThree
    // relies on.
    std::vector<std::string> out;
    for (const Frame& f : frames())
      if (f.command == 0x2A) out.push_back(f.data);
    return out;
  }
};

std::string literal(const rt::Value& v) { return rt::to_literal(v); }

// Worked example: the first four fields are hundredths (12345 -> 123.45, 500 -> 5, 250 -> 2.5),
// and the last two stay whole counts. The SUM line, 130.95, is 123.45 + 0 + 5 + 2.5.
TEST_F(Summaries, TheWorkedBalance) {
  sim_->set_rules("6E data 12345,0,500,250,7,1234");
  EXPECT_EQ(literal(call(&FP550_DNEVNI_SALDO)), "{123.45, 0, 5, 2.5, 7, 1234}");
  script({"1"});
  call(&FP550_DNEVNI_SALDO_MSG);
  std::vector<std::string> expected =
      with({"TRENUTNI-SALDO-KASE", S, "GOT:          123.45", "KAR:            5.00", "ČEK:            2.50"_w, S,
            "SUM:          130.95", S, "Dnevni-Izvest.:    7", "sa ukupno FiIs: 1234", S});
  // 3 head lines + 11 body lines + 3 tail lines = 17.
  EXPECT_EQ(expected.size(), 17u);
  EXPECT_EQ(printed(), expected);
  // The read goes out twice, once from FP550_DNEVNI_SALDO above and once from the summary. Then
  // comes one 2A frame per printed line, between 26 and 27.
  std::string commands = "6E 6E 26";
  for (int i = 0; i < 17; ++i) commands += " 2A";
  EXPECT_EQ(driver::receipts::testing::command_list(frames()), commands + " 27");
  for (const std::string& l : printed()) EXPECT_LE(l.size(), 20u) << l;
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "TRENUTNI-SALDO-KASE: DP35");
  EXPECT_EQ(boxes()[0].detail, "read style=CB colour=R");
  std::vector<std::string> shown = expected;
  shown.push_back("");  // every line is followed by ";"
  EXPECT_EQ(boxes()[0].lines, shown);
  // The summary leaves the runtime's date format at dd.mm.yyyy.
  EXPECT_EQ(rt::date_format(), "dd.mm.yyyy");
}

// Without VALMERIX.INI the tail has no web line, so the operator line is printed last.
TEST_F(Summaries, WithoutAWebAddressTheOperatorLineEndsTheReceipt) {
  std::filesystem::remove(file("VALMERIX.INI"));
  sim_->set_rules("6E data 12345,0,500,250,7,1234");
  script({"1"});
  call(&FP550_DNEVNI_SALDO_MSG);
  ASSERT_FALSE(printed().empty());
  EXPECT_EQ(printed().back(), "DP35: Operater: 07");
}

// On FP550 and FP600 the second field reads as 0 whatever the device sends. The other models scale
// it like the other fields, 999 -> 9.99.
TEST_F(Summaries, SecondBalanceFieldIsNotTakenOnFp550AndFp600) {
  sim_->set_rules("6E data 100,999,300,400,5,6");
  const struct {
    const char* model;
    const char* balance;
  } expectations[] = {
      {"POSM", "{1, 9.99, 3, 4, 5, 6}"},  {"POST", "{1, 9.99, 3, 4, 5, 6}"},  {"FP550", "{1, 0, 3, 4, 5, 6}"},
      {"BINGO", "{1, 9.99, 3, 4, 5, 6}"}, {"FP600", "{1, 0, 3, 4, 5, 6}"},    {"DP35", "{1, 9.99, 3, 4, 5, 6}"},
      {"DP55", "{1, 9.99, 3, 4, 5, 6}"},  {"GP550", "{1, 9.99, 3, 4, 5, 6}"}, {"GP350", "{1, 9.99, 3, 4, 5, 6}"},
      {"GP100", "{1, 9.99, 3, 4, 5, 6}"},
  };
  testkit::for_every_model(expectations, [&](const settings::store::DeviceModel& row, const auto& e) {
    use_model(row.code);
    EXPECT_EQ(literal(call(&FP550_DNEVNI_SALDO)), e.balance);
  });
}

// The other three summaries in one run, each with its own head and tail. The 43 answer gives three
// amounts in hundredths, then two counts. The 41 answer gives the total first, then nine group
// amounts.
TEST_F(Summaries, GoldenLinesOfTheOtherThree) {
  sim_->set_rules(
      "43 data 49000,1250,300,3,17\n"
      "41 data 49000,6000,0,0,28000,15000,0,0,0,0\n"
      "40 data 4,6000,0,0,28000,15000,0,0,0,1,140321\n");
  script({"1", "1", "1"});
  call(&FP550_DNEVNI_POPUST_MSG);
  call(&FP550_DNEVNI_PDV_MSG);
  call(&FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG);
  std::vector<std::string> discounts =
      with({"TRENUTNI-SALDOPOPUST", S, "PROMET:       490.00", "POPUST:        12.50", "NENAPL:         3.00", S,
            "IZDATI    Fi.Is    3", "SVIIZDATI Fi.Is   17", S});
  std::vector<std::string> groups =
      with({"TRENUTNI-SALDO-PDV", S, "0-A:           60.00", "1-G:            0.00", "2-D:            0.00",
            "3-\xD0:          280.00", "4-E:          150.00", "5-\x8E:            0.00", "6-I:            0.00",
            "7-J:            0.00", "8-K:            0.00", S, "SUM:          490.00", S});
  // The last report's SUM, 490.01, adds the nine group lines (60 + 280 + 150 + 0.01). The report
  // number 4 comes from the answer's first field.
  std::vector<std::string> last =
      with({"ZADNJI ODSTAMPANI", "DNEVNI-IZVESTAJ    4", "OD DATUMA 14.03.2021", S, "0-A:           60.00",
            "1-G:            0.00", "2-D:            0.00", "3-\xD0:          280.00", "4-E:          150.00",
            "5-\x8E:            0.00", "6-I:            0.00", "7-J:            0.00", "8-K:            0.01", S,
            "SUM:          490.01", S});
  // The bodies have 9, 14 and 16 lines; adding the 6 head and tail lines gives 15, 20 and 22.
  EXPECT_EQ(discounts.size(), 15u);
  EXPECT_EQ(groups.size(), 20u);
  EXPECT_EQ(last.size(), 22u);
  std::vector<std::string> all = discounts;
  all.insert(all.end(), groups.begin(), groups.end());
  all.insert(all.end(), last.begin(), last.end());
  EXPECT_EQ(printed(), all);
  ASSERT_EQ(boxes().size(), 3u);
  EXPECT_EQ(boxes()[0].title, "TRENUTNI-SALDOPOPUSTA: DP35");
  EXPECT_EQ(boxes()[1].title, "TRENUTNI-SALDO-PDV: DP35");
  EXPECT_EQ(boxes()[2].title, "ZADNJI DNEVNI IZVEŠTAJ: DP35"_w);
}

// The date field is DDMMYY, read into this century: 140321 -> 2021-03-14 and 311299 -> 2099-12-31.
// An impossible day, or no field at all, gives the empty date.
TEST_F(Summaries, TheLastReportDateIsOfThisCentury) {
  struct Case {
    const char* field;
    std::string value;
  } cases[] = {
      {"140321", "0d20210314"},
      {"311299", "0d20991231"},
      {"310221", "0d00000000"},  // no such day
      {"", "0d00000000"},
  };
  for (const Case& c : cases) {
    sim_->set_rules(std::string("40 data 1,0,0,0,0,0,0,0,0,0,") + c.field);
    rt::Value v = call(&FP550_ZADNJI_DNEVNI_IZVESTAJ);
    ASSERT_EQ(v.as_array().size(), 11u);
    EXPECT_EQ(rt::to_literal(v.as_array()[10]), c.value) << c.field;
  }
}

// With a silent device, each summary sends its one read, prints no receipt and shows only the
// error box.
TEST_F(Summaries, AFailedReadPrintsNothing) {
  silent_device();
  script({"1", "1", "1", "1"});
  call(&FP550_DNEVNI_SALDO_MSG);
  call(&FP550_DNEVNI_POPUST_MSG);
  call(&FP550_DNEVNI_PDV_MSG);
  call(&FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG);
  EXPECT_EQ(driver::receipts::testing::command_list(frames()), "6E 43 41 40");
  ASSERT_EQ(boxes().size(), 4u);
  for (const ui::LogEntry& b : boxes()) EXPECT_EQ(b.detail, "error style=CB colour=R") << b.title;
  EXPECT_EQ(boxes()[3].title, "ZADNJI DNEVNI IZVEŠTAJ: DP35"_w);
  // The reads themselves still give their complete arrays (no field 11: no date).
  rt::Value last = call(&FP550_ZADNJI_DNEVNI_IZVESTAJ);
  ASSERT_EQ(last.as_array().size(), 11u);
  EXPECT_TRUE(last.as_array()[10].as_date().empty());
  EXPECT_EQ(literal(call(&FP550_DNEVNI_POPUST)), "{0, 0, 0, 0, 0}");
}

// Broken line settings keep the frame from going out. In test mode the second box carries the
// read's code and title, and the read still returns all zeros.
TEST_F(Summaries, ANotSentReadGivesItsCodeInTestMode) {
  break_line_settings();
  test_mode_on();
  script({"1", "1"});
  EXPECT_EQ(literal(call(&FP550_DNEVNI_SALDO)), "{0, 0, 0, 0, 0, 0}");
  ASSERT_EQ(box_texts().size(), 2u);
  EXPECT_EQ(box_texts()[1], "110|TRENUTNI-SALDO-KASE");
  script({"1", "1"});
  rt::Value last = call(&FP550_ZADNJI_DNEVNI_IZVESTAJ);  // nine zeros, number 0, today
  // The array holds the nine group amounts first, then the report number, then the date.
  EXPECT_EQ(rt::to_literal(last), "{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0d20210305}");
  EXPECT_EQ(box_texts()[1], "64|ZADNJI DNEVNI IZVEŠTAJ"_w);
}

// Only the first field of the 41 answer, the device's total, decides the result: 0 gives .T. even
// with 500 in a group, and any other value gives .F. The STOP box appears with no switch or with
// switch 1, never with 0 or 2. Each call sends exactly one frame.
TEST_F(Summaries, TheCheckLooksAtTheDeviceTotalOnly) {
  struct Case {
    const char* data;
    rt::Args args;
    const char* result;
    size_t boxes;
  } cases[] = {
      {"0,500,0,0,0,0,0,0,0,0", {}, ".T.", 0},  // groups do not count
      {"-100,0,0,0,0,0,0,0,0,0", {}, ".F.", 1},
      {"100", {}, ".F.", 1},
      {"100", {1}, ".F.", 1},
      {"100", {0}, ".F.", 0},
      {"100", {2}, ".F.", 0},
  };
  for (const Case& c : cases) {
    sim_->set_rules(std::string("41 data ") + c.data);
    script({"1"});
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI, c.args)), c.result) << c.data;
    EXPECT_EQ(boxes().size(), c.boxes) << c.data;
    EXPECT_EQ(frames_since_mark().size(), 1u);
  }
  sim_->set_rules("41 data 100");
  script({"1"});
  call(&FP550_DNEVNI_IZVESTAJ_PROVERI);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ DP35"_w);
  EXPECT_EQ(boxes()[0].lines.size(), 6u);
  EXPECT_EQ(boxes()[0].lines[1], std::string(35, '_'));
  EXPECT_EQ(boxes()[0].lines[2], "OVA OPERACIJA SE MOŽE IZVESTI SAMO "_w);

  // The front end shows one box of its own and never the STOP box.
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI_TEST)), ".F.");
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0], "STOP|DNEVNI IZVEŠTAJ NIJE URAĐEN-ODŠTAMPAN;Fiskalni printer je u modu za prodaju."_w);
  sim_->set_rules("41 data 0");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI_TEST)), ".T.");
  EXPECT_EQ(box_texts()[0], "OK|DNEVNI IZVEŠTAJ JE URAĐEN-ODŠTAMPAN;Fiskalni printer nije u modu prodaje"_w);
}

// No answer counts as no report. Switch 1 shows the no-answer STOP box and switch 0 shows none.
// The demo then shows that STOP box in place of its selling box.
TEST_F(Summaries, ASilentDeviceHasNotMadeItsReport) {
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI)), ".F.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "STOP:FISKALNI PRINTER NIJE ODGOVORIO");
  script({});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI, {0})), ".F.");
  EXPECT_TRUE(boxes().empty());
  // The front end says the device did not answer, not that it is selling.
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI_TEST)), ".F.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP");
  EXPECT_EQ(boxes()[0].lines[0], "STOP:FISKALNI PRINTER NIJE ODGOVORIO");
}

// A day on the simulator: three articles, three fiscal receipts, the running
// totals read back, the X report, the Z report and the check around it.
class Day : public Summaries {
 protected:
  // Programs one article through the protocol call: command 6B with P, the group letter, the PLU,
  // the price, and a name built from the PLU.
  void program(const std::string& letter, const std::string& plu, const std::string& price) {
    driver::link::FP550_PROTOCOL({"\x6B", "P" + letter + plu + "," + price + ",ARTIKAL " + plu, "UPIS", true});
  }
  // One fiscal receipt on an opened port: open it, print one line per {PLU, quantity, optional
  // price}, pay with the given mode and amount, then close it.
  void receipt(const std::vector<std::array<std::string, 3>>& lines, const std::string& mode, const std::string& paid) {
    using namespace driver::receipts;
    ASSERT_TRUE(driver::link::open_model_port(false));
    call(&FP550_OTVORI_FISKALNI);
    for (const auto& l : lines) {
      rt::ValueList args{"", l[0], l[1]};
      if (!l[2].empty()) args.push_back(l[2]);
      call(&FP550_STAMPAJ_FISKALNI, rt::Args(args));
    }
    call(&FP550_NAPLATI_FISKALNI, {mode, "+", paid});
    call(&FP550_ZATVORI_FISKALNI);
    EXPECT_TRUE(driver::link::close_model_port());
  }
};

// Worked day: receipt 1 is 2 x 100 + 50 = 250, receipt 2 is 3 x 20 + 80 = 140, and receipt 3 is 2
// x 50 = 100. The group totals are 60, 280 (200 + 80) and 150 (50 + 100), 490 in all.
TEST_F(Day, ThreeReceiptsXAndZ) {
  program("\x80", "101", "100.00");                                        // group 3
  program("\xC5", "102", "50.00");                                         // group 4
  program("\xC0", "103", "20.00");                                         // group 0
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI)), ".T.");  // nothing sold yet

  receipt({{"101", "2", ""}, {"102", "1", ""}}, "P", "300.00");
  receipt({{"103", "3", ""}, {"101", "1", "80.00"}}, "D", "140.00");
  receipt({{"102", "2", ""}}, "C", "100.00");

  EXPECT_EQ(literal(call(&FP550_DNEVNI_PDV)), "{60, 0, 0, 280, 150, 0, 0, 0, 0, 490}");
  // The balance holds 250, 140 and 100 in fields one, three and four, one for each receipt's
  // payment mode. The first field shows 250 even though 300.00 was paid. After those come 0
  // reports and 3 receipts.
  EXPECT_EQ(literal(call(&FP550_DNEVNI_SALDO)), "{250, 0, 140, 100, 0, 3}");
  EXPECT_EQ(literal(call(&FP550_DNEVNI_POPUST)), "{490, 0, 0, 3, 3}");

  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI)), ".F.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "STOP:NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ"_w);

  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PRESEK_STANJA)), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[1], "zbir dnevnog izvestaja =         490.00");
  EXPECT_EQ(boxes()[0].lines[6], "zbir poreske grupe___\xD0 =         280.00");
  EXPECT_EQ(literal(call(&FP550_DNEVNI_PDV)), "{60, 0, 0, 280, 150, 0, 0, 0, 0, 490}");  // X keeps the day

  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ)), ".T.");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "broj dnevnog izvestaja =              1");
  EXPECT_EQ(boxes()[0].lines[7], "zbir poreske grupe___E =         150.00");

  // After the Z report, the check passes with no box. The last report holds the day's groups with
  // number 1, and the balance keeps its 3 receipts while its report count becomes 1.
  script({});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI)), ".T.");
  EXPECT_TRUE(boxes().empty());
  rt::Value last = call(&FP550_ZADNJI_DNEVNI_IZVESTAJ);
  ASSERT_EQ(last.as_array().size(), 11u);
  EXPECT_EQ(rt::to_literal(rt::Value::array(rt::ValueList(last.as_array().begin(), last.as_array().begin() + 10))),
            "{60, 0, 0, 280, 150, 0, 0, 0, 0, 1}");
  EXPECT_FALSE(last.as_array()[10].as_date().empty());
  EXPECT_EQ(literal(call(&FP550_DNEVNI_SALDO)), "{0, 0, 0, 0, 1, 3}");

  // A device that goes silent after the Z report still fails the check.
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI)), ".F.");
}

TEST_F(Day, AReceiptTheRecoveryClosedStaysInTheDay) {
  using namespace driver::receipts;
  program("\x80", "101", "30.00");
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_OTVORI_FISKALNI);
  call(&FP550_STAMPAJ_FISKALNI, {"", "101", "1"});
  EXPECT_TRUE(driver::link::close_model_port());  // left open in the device

  script({"1"});
  call(&FP550_OTKLONI_ZAGLAVU);
  EXPECT_EQ(literal(call(&FP550_DNEVNI_PDV)), "{0, 0, 0, 30, 0, 0, 0, 0, 0, 30}");
  EXPECT_EQ(rt::to_literal(call(&FP550_DNEVNI_IZVESTAJ_PROVERI, {0})), ".F.");
}

}  // namespace
