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

  // The clock set through its dialog to 05.03.2021 14:07:09; the clock the
  // device then reports.
  std::string set_clock_back() {
    script({"set dDatum 05.03.2021", "set cTime 14:07:09", "press Potvrdi", "Y", "7777"});
    call(&driver::service::FP550_UPISI_DATUM);
    return text_var("c_PODACI");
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
  sell("1", "4826", false);
  EXPECT_NE(set_clock_back().substr(0, 8), "05-03-21") << "a receipt open";
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_NAPLATI_FISKALNI);
  call(&FP550_ZATVORI_FISKALNI);
  driver::link::release_model_port();
  z_report();
  EXPECT_NE(set_clock_back().substr(0, 8), "05-03-21") << "a day before the Z report";
}

}  // namespace
