// A device that keeps the register waiting: it sends SYN every 60 ms while
// it works (for 2 s, 15 s, or past the minute the register waits), on time
// shared with the test, so a minute of waiting costs no real time. What the
// operator is told is held to what the device did: its paper and the state
// it reports afterwards.
#include <string>
#include <vector>

#include "driver/link/device_exchange.h"
#include "driver/receipts/paper.h"
#include "driver/service/daily_reports.h"
#include "driver/service/device_clock.h"
#include "driver/service/running_totals.h"
#include "driver/service/service_fixture.h"
#include "platform/serial/line_clock.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace busy_device {

using namespace driver::service;

class BusyDevice : public driver::service::testing::ServiceFixture {
 protected:
  // A fresh FP550 with the factory read time-out, SYN every 60 ms for
  // `syns` SYN before it answers `command`.
  void busy_for(const char* command, int syns) {
    restart_device({"--model", "FP550"});
    use_model("FP550");
    set_read_time_out(25);
    sim_->set_rules(std::string(command) + " syn " + std::to_string(syns) + " 60\n");
    started_ = serial::line_clock().now_ms();
  }
  long long waited() const { return serial::line_clock().now_ms() - started_; }

  // The notices shown, in order: "busy" for the busy notice, "end" when one
  // goes.
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_->log()) {
      if (e.kind == ui::LogEntry::Kind::Wait) out.push_back(e.title.find("ZAUZET") != std::string::npos ? "busy" : "other");
      if (e.kind == ui::LogEntry::Kind::WaitEnd) out.push_back("end");
    }
    return out;
  }

  // The number of the last Z report the device reports having made.
  double last_report_number() {
    rt::ValueList v = read_totals(TotalsKind::LastReport).values;
    return v.size() > 9 ? v[9].number_or(-1) : -1;
  }

  long long started_ = 0;
};

const std::string kStillBusy = "FISKALNI PRINTER JE JOŠ ZAUZET;NIJE ODGOVORIO ZA 60 s"_w;

// The Z report and the clock read, the device busy for 2 s and for 15 s: the
// answer is waited for as long as the device signals busy within the minute,
// a notice stands from the second second until it comes, and the box shows
// what the device did.
TEST_F(BusyDevice, AReportAndAReadingBusyForSecondsAreWaitedForAndShown) {
  for (int syns : {34, 250}) {
    SCOPED_TRACE(std::to_string(syns * 60) + " ms busy");
    busy_for("45", syns);
    script({"1"});
    EXPECT_EQ(rt::to_literal(rt::invoke(&FP550_DNEVNI_IZVESTAJ, rt::Args{0})), ".T.");
    EXPECT_EQ(waited(), syns * 60);
    EXPECT_EQ(notices(), (std::vector<std::string>{"busy", "end"}));
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0].substr(0, box_texts()[0].find(';')),
              "DNEVNI IZVEŠTAJ 0A :: FP550|broj dnevnog izvestaja =              1"_w);
    EXPECT_NE(sim_->paper().find("DNEVNI IZVEŠTAJ\n            BROJ 1\n"), std::string::npos) << sim_->paper();
    sim_->set_rules("");
    EXPECT_EQ(last_report_number(), 1) << "the device closed its day";

    busy_for("3E", syns);
    script({"1"});
    rt::invoke(&FP550_PROCITAJ_DATUM_TEST, {});
    EXPECT_EQ(waited(), syns * 60);
    EXPECT_EQ(notices(), (std::vector<std::string>{"busy", "end"}));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines[0], "Datum i vreme:");
    EXPECT_TRUE(clock_readable(text_var("cDataString"))) << text_var("cDataString");
  }
}

// Busy past the minute: the wait ends 60 s after the frame went out, with
// one box that says the device was still busy and what is left undone; the
// device may have done it all the same (the Z report is on its paper), so
// nothing is told as done and nothing as not done.
TEST_F(BusyDevice, ADeviceStillBusyAfterAMinuteIsToldSoOnce) {
  busy_for("45", 1200);  // 72 s
  script({"1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&FP550_DNEVNI_IZVESTAJ, rt::Args{0})), ".T.");
  EXPECT_EQ(waited(), 60000);
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_EQ(notices(), (std::vector<std::string>{"busy", "end"}));
  EXPECT_EQ(box_texts(), std::vector<std::string>{"DNEVNI IZVEŠTAJ :: FP550|"_w + kStillBusy +
                                                  ";NEMA PODATAKA O IZVEŠTAJU;PROVERITE PRINTER I TRAKU"_w});
  EXPECT_NE(sim_->paper().find("DNEVNI IZVEŠTAJ\n            BROJ 1\n"), std::string::npos)
      << "the device made it while it was busy";

  // A reading that tells a missing answer tells it so, once.
  busy_for("3E", 1200);
  script({"1"});
  rt::invoke(&FP550_PROCITAJ_DATUM_TEST, {});
  EXPECT_EQ(box_texts(), std::vector<std::string>{"FISKALNI PRINTER FP550|"_w + kStillBusy +
                                                  ";DATUM I VREME NISU PROČITANI"_w});

  // A command whose caller says nothing of a missing answer: the link's own
  // box names the command.
  busy_for("2D", 1200);
  script({"1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&driver::receipts::FP550_CUTTER, {})), ".T.") << "the frame went out";
  EXPECT_EQ(waited(), 60000);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"FISKALNI PRINTER FP550|"_w + kStillBusy +
                                                  ";KOMANDA: CUTTER SECI PAPIR;NA TRACI PROVERITE DA LI JE IZVRŠENA"_w});
  EXPECT_TRUE(driver::link::last_exchange_still_busy());
}

// The busy notice over another notice (a batch's progress bar) puts that one
// back when it goes.
TEST_F(BusyDevice, TheBusyNoticeGivesBackTheNoticeItCovered) {
  busy_for("2D", 40);
  script({});
  ui::progress_start("BATCH", 3);
  (void)driver::receipts::cut_paper();
  ASSERT_TRUE(ui::wait_notice_up().has_value());
  EXPECT_EQ(*ui::wait_notice_up(), "") << "the progress bar's notice is back";
  ui::progress_end();
  EXPECT_EQ(notices(), (std::vector<std::string>{"busy", "other"}));
}

}  // namespace busy_device
