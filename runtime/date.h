// Calendar dates as the xBase runtime keeps them: a day number, with 0 as the
// empty date (shown as blanks, stored in a D field as eight blanks).
#pragma once

#include <cstdint>
#include <string>

namespace rt {

struct Date {
  // Julian day number; 0 is the empty date.
  int32_t jdn = 0;

  bool empty() const { return jdn == 0; }
  friend bool operator==(Date a, Date b) = default;
  friend auto operator<=>(Date a, Date b) = default;

  // REQUIRES: a valid Gregorian date (see is_valid_ymd). Year 1..9999.
  static Date from_ymd(int year, int month, int day);
  void to_ymd(int& year, int& month, int& day) const;  // all 0 for the empty date
  int day_of_week() const;                             // 1 = Sunday .. 7 = Saturday, 0 when empty
};

bool is_valid_ymd(int year, int month, int day);

}  // namespace rt
