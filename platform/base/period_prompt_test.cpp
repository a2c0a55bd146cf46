/*
 * Drives the period form with scripted operator input and checks the DATUM1 and DATUM2 publics it
 * leaves for confirmed, one-day, cancelled and reversed periods. The last case reads the kept
 * period from a temporary data folder, first with no settings file and then with one.
 */
#include "platform/base/period_prompt.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/folder_fixture.h"
#include "runtime/xbase_date.h"
#include "testing/process_state.h"

namespace base {
namespace {

class PeriodTest : public ::testing::Test {
 protected:
  testkit::ProcessStateGuard state_;
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) { return ui::install_script(std::move(lines)); }
};

TEST_F(PeriodTest, ConfirmedPeriodSetsPublics) {
  // "key ENTER" reaches the confirm button through its Enter key.
  script({"set DATUM1 01.03.2024", "set DATUM2 31.03.2024", "key ENTER"});
  EXPECT_TRUE(PERIOD_DATUMA2());
  EXPECT_EQ(rt::vars::get("DATUM1").as_date(), rt::Date::from_ymd(2024, 3, 1));
  EXPECT_EQ(rt::vars::get("DATUM2").as_date(), rt::Date::from_ymd(2024, 3, 31));
}

// A period of one day: the first date is the last one.
TEST_F(PeriodTest, OneDayPeriodIsAccepted) {
  ui::ScriptedFrontEnd& fe = script({"set DATUM1 15.03.2024", "set DATUM2 15.03.2024", "press Potvrdi"});
  EXPECT_TRUE(PERIOD_DATUMA2());
  EXPECT_EQ(rt::vars::get("DATUM1").as_date(), rt::Date::from_ymd(2024, 3, 15));
  EXPECT_EQ(rt::vars::get("DATUM2").as_date(), rt::Date::from_ymd(2024, 3, 15));
  // No box in the log shows that equal dates were not refused, and no script line was left unused.
  for (const ui::LogEntry& e : fe.log()) EXPECT_NE(e.kind, ui::LogEntry::Kind::Box) << e.title;
  EXPECT_EQ(fe.remaining(), 0u);
}

TEST_F(PeriodTest, CancelLeavesDatesAlone) {
  rt::vars::set_public("DATUM1", rt::Value(rt::Date::from_ymd(2023, 1, 1)));
  rt::vars::set_public("DATUM2", rt::Value(rt::Date::from_ymd(2023, 1, 31)));
  // DATUM1 is changed before Esc, so the check shows that the edit was dropped.
  ui::ScriptedFrontEnd& fe = script({"set DATUM1 05.01.2023", "key ESC"});
  EXPECT_FALSE(PERIOD_DATUMA2());
  EXPECT_EQ(rt::vars::get("DATUM1").as_date(), rt::Date::from_ymd(2023, 1, 1));
  // The form opened with the stored period.
  EXPECT_EQ(fe.log()[0].lines[1], "entry DATUM1 = \"01.01.2023\"");
}

TEST_F(PeriodTest, ReversedPeriodIsRefusedUntilCorrected) {
  // The "1" after the first press answers the error box; the second date is then corrected and
  // confirmed again.
  ui::ScriptedFrontEnd& fe = script({"set DATUM1 31.03.2024", "set DATUM2 01.03.2024", "press Potvrdi", "1",
                                     "set DATUM2 02.04.2024", "press Potvrdi"});
  EXPECT_TRUE(PERIOD_DATUMA2());
  EXPECT_EQ(rt::vars::get("DATUM2").as_date(), rt::Date::from_ymd(2024, 4, 2));
  bool error_box = false;
  // An error box in the log shows that the reversed period was refused at least once.
  for (const ui::LogEntry& e : fe.log())
    if (e.kind == ui::LogEntry::Kind::Box && e.detail == "error") error_box = true;
  EXPECT_TRUE(error_box);
}

TEST_F(PeriodTest, KeptPeriodIsTakenWithoutAPrompt) {
  rt::testing::TestFolder data("period");
  const std::string before = rt::data_dir();
  // An empty temporary data folder has no settings file, so both dates fall back.
  ASSERT_TRUE(rt::set_data_dir(data.path()));
  ui::ScriptedFrontEnd& fe = script({});
  rt::Date now = rt::today();
  int y = 0, m = 0, d = 0;
  // Today's year and month give the expected first of the month.
  now.to_ymd(y, m, d);
  EXPECT_TRUE(PERIOD_IZ_TABELE());
  EXPECT_EQ(rt::vars::get("DATUM1").as_date(), rt::Date::from_ymd(y, m, 1));
  EXPECT_EQ(rt::vars::get("DATUM2").as_date(), now);

  // With both keys written as YYYYMMDD, they replace the fallbacks.
  data.write("VALMERIX.INI", "[PERIOD]\r\ndatum1=20240101\r\ndatum2=20240630\r\n");
  EXPECT_TRUE(PERIOD_IZ_TABELE());
  EXPECT_EQ(rt::vars::get("DATUM1").as_date(), rt::Date::from_ymd(2024, 1, 1));
  EXPECT_EQ(rt::vars::get("DATUM2").as_date(), rt::Date::from_ymd(2024, 6, 30));
  // Neither read showed anything on the front end.
  EXPECT_TRUE(fe.log().empty());
  // The earlier data folder is put back so that later tests see it.
  ASSERT_TRUE(rt::set_data_dir(before));
}

}  // namespace
}  // namespace base
