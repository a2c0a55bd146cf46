/*
 * Converts between Gregorian year/month/day and Julian day numbers with integer formulas. It also
 * validates dates for callers, because from_ymd checks nothing itself. Day number 0 is the empty
 * date, which to_ymd and day_of_week report as zeros.
 */
#include "runtime/date.h"

namespace rt {

bool is_valid_ymd(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= last;
}

// Day-number arithmetic for the proleptic Gregorian calendar.
Date Date::from_ymd(int year, int month, int day) {
  // a is 1 for January and February. This counts the year from March, so the leap day falls at its
  // end.
  int a = (14 - month) / 12;
  int y = year + 4800 - a;
  int m = month + 12 * a - 3;
  return Date{day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045};
}

void Date::to_ymd(int& year, int& month, int& day) const {
  if (empty()) {
    year = month = day = 0;
    return;
  }
  // Inverse of from_ymd. The constant 146097 is the days in 400 years, and 1461 is the days in 4
  // years.
  int a = jdn + 32044;
  int b = (4 * a + 3) / 146097;
  int c = a - 146097 * b / 4;
  int d = (4 * c + 3) / 1461;
  int e = c - 1461 * d / 4;
  int m = (5 * e + 2) / 153;
  day = e - (153 * m + 2) / 5 + 1;
  month = m + 3 - 12 * (m / 10);
  year = 100 * b + d - 4800 + m / 10;
}

int Date::day_of_week() const {
  if (empty()) return 0;
  // For example, 2000-01-01 is day 2451545, a Saturday: (2451545 + 1) % 7 + 1 = 7.
  return (jdn + 1) % 7 + 1;
}

}  // namespace rt
