// A host that breaks a rule of the fiscal device is told so: the device
// (fpsim, with no scripted answers) refuses as a real one does, and the
// driver's result and boxes carry the refusal instead of a success.
#include <gtest/gtest.h>

#include "driver/articles/articles_fixture.h"
#include "driver/articles/operator_commands.h"
#include "driver/articles/single_article.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/service/daily_reports.h"
#include "driver/service/device_clock.h"
#include "driver/service/device_vat_rates.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::articles;
using driver::receipts::FP550_NAPLATI_FISKALNI;
using driver::receipts::FP550_OTVORI_FISKALNI;
using driver::receipts::FP550_STAMPAJ_FISKALNI;
using driver::receipts::FP550_ZATVORI_FISKALNI;

class DeviceRules : public driver::articles::testing::ArticlesFixture {
 protected:
  void SetUp() override {
    ArticlesFixture::SetUp();
    set_up_selling_device();
  }

  // Opens a receipt of `op` and sells article 00101 on it; `close` pays and
  // closes it. The receipt's number, "F" when the device refused the opening.
  std::string sell(const std::string& op = "1", const std::string& password = "4826", bool close = true) {
    EXPECT_TRUE(driver::link::open_model_port(false));
    std::string opened = call(&FP550_OTVORI_FISKALNI, {op, password, "1"}).text_or("");
    if (opened != "F") {
      call(&FP550_STAMPAJ_FISKALNI, {"+", "00101", "1"});
      if (close) {
        call(&FP550_NAPLATI_FISKALNI);
        call(&FP550_ZATVORI_FISKALNI);
      }
    }
    driver::link::release_model_port();
    return opened;
  }

  // The Z report, no box.
  void z_report() { ASSERT_TRUE(call(&driver::service::FP550_DNEVNI_IZVESTAJ, {0, 0}).logical_or(false)); }

  std::string last_box() const {
    std::vector<ui::LogEntry> shown = boxes();
    return shown.empty() ? "" : shown.back().title + "|" + shown.back().lines[0];
  }

  // VAT programming from the register's settings, as the service menu does.
  std::string program_vat() {
    script({"Y", "7777", "1"});
    return rt::to_literal(call(&driver::service::FP550_PDVSTOPE, {1}));
  }

  // The clock set through its dialog to 05.03.2021 and `time`; the clock
  // the device then reports.
  std::string set_clock_back(const std::string& time = "14:07:09") {
    rt::vars::set_public("c_PODACI", rt::Value(""));  // the read-back's answer lands here
    script({"set dDatum 05.03.2021", "set cTime " + time, "press Potvrdi", "Y", "7777"});
    call(&driver::service::FP550_UPISI_DATUM);
    return text_var("c_PODACI");
  }

  // The summer (1) or winter (2) shift; the box it shows.
  std::string shift_clock(const char* choice) {
    script({choice, "7777", "1"});
    call(&driver::service::FP550_LETNJEZIMSKOVREME);
    return last_box();
  }
};

TEST_F(DeviceRules, VatProgrammingAfterASaleIsRefused) {
  const std::string refused = "PORESKE GRUPE I STOPE :: FP550|FISKALNI PRINTER JE ODBIO KOMANDU";
  EXPECT_EQ(program_vat(), ".T.") << "a day without sales";
  sell("1", "4826", false);
  EXPECT_EQ(program_vat(), ".F.") << "a receipt open";
  EXPECT_EQ(last_box(), refused);
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_NAPLATI_FISKALNI);
  call(&FP550_ZATVORI_FISKALNI);
  driver::link::release_model_port();
  EXPECT_EQ(program_vat(), ".F.") << "sales since the Z report";
  EXPECT_EQ(last_box(), refused);
  z_report();
  EXPECT_EQ(program_vat(), ".T.") << "after the Z report";
}

TEST_F(DeviceRules, DeletingASoldArticleTheLastOneOrAllAfterSalesIsRefused) {
  sell();
  ASSERT_TRUE(driver::link::open_model_port(false));
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"00101"})), ".F.") << "sold since the Z report";
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"A"})), ".F.") << "all, after sales";
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"00102"})), ".T.") << "never sold";
  driver::link::release_model_port();
  z_report();
  ASSERT_TRUE(driver::link::open_model_port(false));
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"00101"})), ".F.") << "the only article";
  driver::link::release_model_port();
}

TEST_F(DeviceRules, TheNewPasswordOpensAReceiptAndTheOldOneNoLonger) {
  EXPECT_EQ(rt::to_literal(call(&FP550_OPERATER_PASSWORD, {"1", "4826", "1357"})), ".T.");
  EXPECT_EQ(sell("1", "4826"), "F");
  EXPECT_EQ(sell("1", "1357"), "0000001");
}

TEST_F(DeviceRules, EachOperatorsFiguresCountItsSales) {
  sell("1");
  sell("1");
  sell("2");
  rt::Value first = call(&FP550_OPERATER_IZVESTAJ, {"1"});
  rt::Value second = call(&FP550_OPERATER_IZVESTAJ, {"2"});
  ASSERT_TRUE(first.is_array() && first.as_array().size() >= 3) << rt::to_literal(first);
  EXPECT_EQ(first.as_array()[0].text_or(""), "2");
  EXPECT_EQ(first.as_array()[1].text_or(""), "2");
  EXPECT_EQ(first.as_array()[2].text_or(""), "2.00");
  ASSERT_TRUE(second.is_array() && second.as_array().size() >= 3) << rt::to_literal(second);
  EXPECT_EQ(second.as_array()[0].text_or(""), "1");
  EXPECT_EQ(second.as_array()[2].text_or(""), "1.00");
}

TEST_F(DeviceRules, TheClockIsNotSetBackPastTheZReportNorWithAReceiptOpen) {
  sim_->set_rules("mode service");
  sell("1", "4826", false);
  std::string open = set_clock_back();
  EXPECT_EQ(open.size(), 17u) << open;
  EXPECT_NE(open.substr(0, 8), "05-03-21") << "a receipt open";
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_NAPLATI_FISKALNI);
  call(&FP550_ZATVORI_FISKALNI);
  driver::link::release_model_port();
  z_report();
  std::string after = set_clock_back();
  EXPECT_EQ(after.size(), 17u) << after;
  EXPECT_NE(after.substr(0, 8), "05-03-21") << "a day before the Z report";
}

// The clock is set in service mode only, which a person switches on the
// device; the program learns the outcome from the clock it reads back.
TEST_F(DeviceRules, TheClockIsSetInServiceModeOnly) {
  std::string before = set_clock_back();
  EXPECT_EQ(before.size(), 17u) << before;
  EXPECT_NE(before.substr(0, 8), "05-03-21") << "sales mode";
  sim_->set_rules("mode service");
  EXPECT_EQ(set_clock_back().substr(0, 14), "05-03-21 14:07");
  z_report();
  EXPECT_EQ(set_clock_back("10:00:00").substr(0, 11), "05-03-21 14") << "before the Z report, on its day";
  EXPECT_EQ(set_clock_back("18:00:00").substr(0, 11), "05-03-21 18") << "after it";
}

// The summer/winter shift is refused while a receipt is open and when it
// would take the clock back before the last Z report: the hour read before
// and after the shift is the same, and the box says the clock did not move.
TEST_F(DeviceRules, TheShiftIsRefusedWithAReceiptOpenAndBeforeTheZReport) {
  const std::string not_moved = "ZIMSKO VREME-FP550|SAT NIJE POMEREN";
  EXPECT_EQ(shift_clock("2"), "ZIMSKO VREME-FP550|SAT JE POMEREN");
  sell("1", "4826", false);
  EXPECT_EQ(shift_clock("1"), "LETNJE VREME-FP550|SAT NIJE POMEREN") << "a receipt open";
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_NAPLATI_FISKALNI);
  call(&FP550_ZATVORI_FISKALNI);
  driver::link::release_model_port();
  z_report();
  EXPECT_EQ(shift_clock("2"), not_moved) << "back before the Z report";
  EXPECT_EQ(shift_clock("1"), "LETNJE VREME-FP550|SAT JE POMEREN");
}

// Programming takes what the article's fields hold; FP550_ART_UPISI says
// .F. for each refusal.
TEST_F(DeviceRules, ProgrammingOutsideTheArticleFieldsIsRefused) {
  struct Case {
    const char* why;
    rt::Args args;
    const char* result;
  } cases[] = {
      {"no name", {"", "00201", "1.00", "", 20}, ".F."},
      {"a name of 33", {"", "00201", "1.00", std::string(33, 'N'), 20}, ".F."},
      // A code or a price the device cannot read is the driver's refusal (a
      // box each).
      {"PLU 0", {"", "00000", "1.00", "NULA", 20}, ".F."},
      {"PLU 123456", {"", "123456", "1.00", "VELIKI", 20}, ".F."},
      {"three decimals", {"", "00201", "1.005", "CENA", 20}, ".F."},
      {"an exponent", {"", "00201", "1e2", "CENA", 20}, ".F."},
      {"a leading blank, trimmed", {"", "00201", " 5.00", "CENA", 20}, ".T."},
      {"a price of 0", {"", "00201", "0.00", "CENA", 20}, ".F."},
      {"a name another article has", {"", "00201", "1.00", "ART 00101", 20}, ".F."},
      {"all of it right", {"", "00201", "1.00", std::string(32, 'N'), 20}, ".T."},
      {"rate 0: a group the factory leaves inactive", {"", "00202", "1.00", "NULTA", 0}, ".T."},
  };
  script({"1", "1", "1", "1"});
  ASSERT_TRUE(driver::link::open_model_port(false));
  for (const Case& c : cases) EXPECT_EQ(rt::to_literal(call(&driver::receipts::FP550_ART_UPISI, c.args)), c.result) << c.why;
  driver::link::release_model_port();
  EXPECT_EQ(boxes().size(), 4u);
}

}  // namespace
