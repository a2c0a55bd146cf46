/*
 * Tests the date text conversions, the format and epoch setters and the clock through the public
 * functions. The fixture's guard restores the process-wide settings and clock after every test, so
 * each case may change them freely.
 */
#include "runtime/xbase_date.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/process_state.h"

namespace rt {
namespace {

// The process-wide date settings and the clock are put back after each test.
class DateTest : public ::testing::Test {
 private:
  testkit::ProcessStateGuard state_;
};

Date ymd(int y, int m, int d) { return Date::from_ymd(y, m, d); }

TEST_F(DateTest, DtosAndStod) {
  EXPECT_EQ(dtos(Date{}), "        ");
  EXPECT_EQ(dtos(ymd(2024, 3, 5)), "20240305");
  EXPECT_EQ(dtos(ymd(1999, 12, 31)), "19991231");
  EXPECT_EQ(dtos(ymd(1, 1, 9)), "00010109");
  EXPECT_EQ(dtos(ymd(9999, 12, 31)), "99991231");
  EXPECT_EQ(stod("20240305"), ymd(2024, 3, 5));
  // Each text fails a different check: blanks and letters are not digits, the short and long texts
  // are not eight bytes, and 30 February and "00000000" are impossible dates.
  for (const char* bad : {"        ", "", "2024030", "202403051", "20240230", "2024AB05", "00000000"})
    EXPECT_TRUE(stod(bad).empty()) << '"' << bad << '"';
}

TEST_F(DateTest, DefaultSettings) {
  set_date_settings(DateSettings{});
  EXPECT_EQ(date_format(), "dd.mm.yy");
  EXPECT_FALSE(century());
  EXPECT_EQ(epoch(), 1900);
}

TEST_F(DateTest, FormatSwitchesAsTheDeviceOperationsDo) {
  // Clock reading: German form, then four-digit years on.
  set_date_format("mm/dd/yy");
  // Starting from "mm/dd/yy", the German switch gives two-digit years because the old pattern's
  // year had two letters.
  set_date_german();
  EXPECT_EQ(date_format(), "dd.mm.yy");
  set_century(true);
  EXPECT_EQ(date_format(), "dd.mm.yyyy");
  EXPECT_TRUE(century());
  // Periodic report: German form keeps the century, then switches it off.
  set_date_german();
  EXPECT_EQ(date_format(), "dd.mm.yyyy");
  set_century(false);
  EXPECT_EQ(date_format(), "dd.mm.yy");
  // A set format brings its own century.
  set_date_format("dd.mm.yyyy");
  EXPECT_TRUE(century());
}

TEST_F(DateTest, Dtoc) {
  struct Case {
    const char* format;
    Date date;
    const char* expected;
  };
  // Upper-case letters count as parts too ("DD-MM-YY"), and year 998 under a four-letter year is
  // zero-padded.
  const std::vector<Case> cases = {
      {"dd.mm.yy", ymd(2024, 3, 5), "05.03.24"},    {"dd.mm.yyyy", ymd(2024, 3, 5), "05.03.2024"},
      {"dd.mm.yyyy", ymd(998, 1, 2), "02.01.0998"}, {"dd.mm.yy", Date{}, "  .  .  "},
      {"dd.mm.yyyy", Date{}, "  .  .    "},         {"mm/dd/yyyy", ymd(2024, 12, 31), "12/31/2024"},
      {"DD-MM-YY", ymd(2010, 1, 1), "01-01-10"},
  };
  for (const auto& c : cases) {
    set_date_format(c.format);
    EXPECT_EQ(dtoc(c.date), c.expected) << c.format;
  }
}

TEST_F(DateTest, Ctod) {
  struct Case {
    const char* format;
    int epoch;
    const char* text;
    Date expected;
  };
  // With epoch 1950, 24 maps to 2024 and 49 to 2049, but 50 maps to 1950. Reading ignores the
  // format's year length, so "15.03.24" under "dd.mm.yyyy" still follows the epoch, and
  // "15.03.2024" under "dd.mm.yy" is taken as written.
  const std::vector<Case> cases = {
      {"dd.mm.yyyy", 1900, "15.03.2024", ymd(2024, 3, 15)},
      {"dd.mm.yy", 1900, "15.03.24", ymd(1924, 3, 15)},
      {"dd.mm.yy", 1950, "15.03.24", ymd(2024, 3, 15)},
      {"dd.mm.yy", 1950, "15.03.50", ymd(1950, 3, 15)},
      {"dd.mm.yy", 1950, "15.03.49", ymd(2049, 3, 15)},
      {"dd.mm.yyyy", 1900, "15.03.24", ymd(1924, 3, 15)},
      {"dd.mm.yy", 1900, "15.03.2024", ymd(2024, 3, 15)},
      {"dd.mm.yyyy", 1900, "1.2.2024", ymd(2024, 2, 1)},
      {"dd.mm.yyyy", 1900, " 31.12.2014 ", ymd(2014, 12, 31)},
      {"mm/dd/yy", 1900, "12/31/99", ymd(1999, 12, 31)},
      {"dd.mm.yyyy", 1900, "29.02.2024", ymd(2024, 2, 29)},
      {"dd.mm.yyyy", 1900, "29.02.2023", Date{}},
      {"dd.mm.yyyy", 1900, "32.01.2024", Date{}},
      {"dd.mm.yyyy", 1900, "  .  .    ", Date{}},
      {"dd.mm.yyyy", 1900, "", Date{}},
      {"dd.mm.yyyy", 1900, "15.03", Date{}},
      {"dd.mm.yyyy", 1900, "abc", Date{}},
      {"dd.mm.yyyy", 1900, "00.00.0000", Date{}},
  };
  for (const auto& c : cases) {
    set_date_format(c.format);
    set_epoch(c.epoch);
    EXPECT_EQ(ctod(c.text), c.expected) << c.format << " epoch " << c.epoch << " \"" << c.text << '"';
  }
}

TEST_F(DateTest, DtocCtodRoundTripUnderBothCenturySettings) {
  const std::vector<Date> dates = {
      ymd(1901, 1, 1), ymd(1950, 6, 15), ymd(1999, 12, 31), ymd(2000, 2, 29), ymd(2024, 3, 5), ymd(2098, 12, 30),
      Date{}};
  for (bool on : {false, true}) {
    // Each pass starts from "dd.mm.yy", so set_century alone decides the year length.
    set_date_format("dd.mm.yy");
    set_century(on);
    for (const Date& d : dates) {
      int y, m, day;
      d.to_ymd(y, m, day);
      // Two-digit years read back within the hundred years from the epoch.
      set_epoch(on || d.empty() ? 1900 : y / 100 * 100);
      EXPECT_EQ(ctod(dtoc(d)), d) << "century " << on << " " << dtos(d) << " shown as " << dtoc(d);
    }
  }
}

TEST_F(DateTest, ClockIsInjectable) {
  // The ClockReading fields are, in order, date, hour, minute, second and hundredths, so
  // 7:08:09.45 gives 25689.45 seconds.
  set_clock([] { return ClockReading{ymd(2024, 3, 5), 7, 8, 9, 45}; });
  EXPECT_EQ(today(), ymd(2024, 3, 5));
  EXPECT_EQ(time_text(), "07:08:09");
  EXPECT_DOUBLE_EQ(seconds_since_midnight(), 7 * 3600 + 8 * 60 + 9.45);

  set_clock([] { return ClockReading{ymd(2024, 3, 5), 23, 59, 59, 99}; });
  // The last hundredth of a day stays below 86400.
  EXPECT_DOUBLE_EQ(seconds_since_midnight(), 86399.99);
  EXPECT_EQ(time_text(), "23:59:59");
}

TEST_F(DateTest, ComputerClockGivesAValidReading) {
  // With the computer's clock only ranges and the "hh:mm:ss" shape can be checked.
  reset_clock();
  ClockReading r = clock_now();
  EXPECT_FALSE(r.date.empty());
  EXPECT_GE(r.hour, 0);
  EXPECT_LE(r.hour, 23);
  EXPECT_LE(r.hundredths, 99);
  std::string t = time_text(r);
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  double s = seconds_since_midnight();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86400.0);
}

}  // namespace
}  // namespace rt
