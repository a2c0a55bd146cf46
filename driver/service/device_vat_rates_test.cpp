// Reading and programming the device's VAT rates, against fpsim.
#include "driver/service/device_vat_rates.h"

#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "settings/vat/vat_check.h"

namespace {

using namespace driver::service;
using VatRates = driver::service::testing::ServiceFixture;

// Every test starts with service code 7777 and the factory VAT table in KASA.INI. That table's
// checked device data is "02,010110000,0,0,0,20,10,0,0,0,0".
class DeviceVat : public VatRates {
 protected:
  void SetUp() override {
    VatRates::SetUp();
    set_service_code("7777");
    pdv("000000201000000000", "010110000");  // the factory settings
  }
  // Writes the [PDV] section of KASA.INI, with the rates text as PDVgrupe and the on/off flags as
  // PDVflag.
  void pdv(const std::string& rates, const std::string& flags) {
    write("KASA.INI", "[PDV]\r\nPDVgrupe=" + rates + "\r\nPDVflag=" + flags + "\r\n");
  }
};

// The report for the factory answer on a DP35: seven heading lines, one line per group, and a
// closing blank line.
const std::vector<std::string> kFactoryReport = {
    "PORESKE GRUPE I STOPE SA KOJIMA JE",
    "FISKALIZOVAN FISKALNI PRINTER DP35",
    "-----------------------------------",
    "Poreske grupe          = AGD\xD0"
    "E\x8EIJK",
    "Poreske grupe          = 012345678",
    "Poreske grupe ON/OFF   = 010110000",
    "               ",
    "poreska grupa___A = 0   0 %  OFF",
    "poreska grupa___G = 1   0 %  ON",
    "poreska grupa___D = 0   0 %  OFF",
    "poreska grupa___\xD0 = 1   20 %  ON",
    "poreska grupa___E = 1   10 %  ON",
    "poreska grupa___\x8E = 0   0 %  OFF",
    "poreska grupa___I = 0   0 %  OFF",
    "poreska grupa___J = 0   0 %  OFF",
    "poreska grupa___K = 0   0 %  OFF",
    " ",
};

TEST_F(DeviceVat, ReadingAsksNothing) {
  // With no mode the call reads, so the only interaction is the report box, which the script
  // answers with "1".
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE)), ".T.");
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_EQ(frames()[0].command, 0x53);
  EXPECT_EQ(frames()[0].data, "");
  EXPECT_EQ(asked(), (std::vector<std::string>{"box"}));
  EXPECT_EQ(boxes()[0].title, "PORESKE GRUPE I STOPE :: DP35");
  EXPECT_EQ(boxes()[0].detail, "read style=C colour=R");
  EXPECT_EQ(boxes()[0].lines, kFactoryReport);
  // vat_report_lines on the factory data alone gives the same lines, so the box shows exactly that
  // report.
  EXPECT_EQ(vat_report_lines("02,010110000,0,0,0,20,10,0,0,0,0"), kFactoryReport);
}

TEST_F(DeviceVat, ProgrammingAsksThenSendsTheCheckedData) {
  std::string expected = settings::vat::checked_device_vat_data();
  EXPECT_EQ(expected, "02,010110000,0,0,0,20,10,0,0,0,0");
  // The script answers the question with Y, the code prompt with 7777 and the report box with 1.
  script({"Y", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE, {1})), ".T.");
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_EQ(frames()[0].data, expected);
  EXPECT_EQ(asked(), (std::vector<std::string>{"question", "secret", "box"}));
  std::vector<ui::LogEntry> q = entries(ui::LogEntry::Kind::Question);
  EXPECT_EQ(q[0].title, "PROMENA PORESKIH STOPA U FISKALNOM PRINTERU DP35");
  EXPECT_EQ(q[0].lines.size(), 9u);
  EXPECT_EQ(q[0].lines[1], "U FISKALNI PRINTER BIĆE UPISANE PDV STOPE"_w);
  // Report index 10 is group 3. Its rate text is copied from the answer field, not from the table,
  // so the device's formatting shows through.
  EXPECT_EQ(boxes()[0].lines[10], "poreska grupa___\xD0 = 1   20.00 %  ON");  // as the device writes it
}

TEST_F(DeviceVat, NothingIsSentWithoutYesAndTheCode) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> asked;
  } cases[] = {
      {"No", {"N"}, {"question"}},
      {"wrong code", {"Y", "1234", "1"}, {"question", "secret", "box"}},
      {"code cancelled", {"Y", "key ESC"}, {"question", "secret"}},
  };
  for (const Case& c : cases) {
    // Each refused case returns false before any frame goes out: No stops at the question, and a
    // wrong or cancelled code stops at the secret prompt.
    script(c.script);
    EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE, {1})), ".F.") << c.name;
    EXPECT_EQ(asked(), c.asked) << c.name;
  }
  // The settings check refuses this table, so even a nonzero mode (here 2) asks nothing and sends
  // nothing.
  pdv("000000101000000000", "010110000");  // rates summing to 20
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE, {2})), ".F.");
  EXPECT_EQ(asked(), (std::vector<std::string>{"box"}));  // the check's own error box
  EXPECT_TRUE(frames().empty());
}

TEST_F(DeviceVat, AnUnconfirmedProgrammingIsNoSuccess) {
  // The frame goes out but no answer comes back, so the programming is not reported as done and an
  // error box replaces the report.
  silent_device();
  script({"Y", "7777", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE, {1})), ".F.");
  EXPECT_EQ(frames().size(), 1u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].detail, "error style=C colour=R");
  EXPECT_EQ(boxes()[0].lines[1], "PORESKE STOPE NISU POTVRĐENE"_w);

  // With the line broken in test mode the frame is not sent, and the second box is the test-mode
  // message carrying code "83".
  break_line_settings();
  test_mode_on();
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_PDVSTOPE)), ".F.");
  ASSERT_EQ(box_texts().size(), 2u);
  EXPECT_EQ(box_texts()[1], "83|PORESKE GRUPE I STOPE");
}

}  // namespace
