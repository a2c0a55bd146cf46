// Dates as texts, the process-wide date format and the clock.
//
// The date format is one setting for the whole process, shared by the host and
// the three libraries: a pattern of "dd", "mm" and "yy"/"yyyy" with separators
// ("dd.mm.yy" until someone sets another). Four-digit years ("century") are on
// exactly when the pattern's year has four letters; set_century() rewrites the
// year part of the pattern. Operations that change the format leave it changed,
// so later date texts of the process follow the last setting.
//
// Two-digit years read by ctod() fall into the hundred years that start at the
// epoch (1900 until set otherwise: "15.03.24" reads as 1924).
//
// today(), time_text() and seconds_since_midnight() read one clock, the
// computer's local time unless a test has put its own in place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/date.h"

namespace rt {

// DTOS: "YYYYMMDD"; eight blanks for the empty date.
std::string dtos(Date d);
// The inverse of dtos; the empty date for blanks or anything that is not a
// valid YYYYMMDD.
Date stod(std::string_view yyyymmdd);

// ---- Process-wide date settings ----

// SET DATE FORMAT: letters d, m, y in either case, anything else a separator
// ("dd.mm.yyyy", "dd-mm-yy").
void set_date_format(std::string_view pattern);
std::string date_format();
// SET DATE GERMAN: "dd.mm.yyyy" when four-digit years are on, else "dd.mm.yy".
void set_date_german();
// SET CENTURY ON/OFF: the year of the pattern becomes "yyyy" or "yy".
void set_century(bool on);
bool century();
// SET EPOCH: the first year that a two-digit year can stand for.
void set_epoch(int year);
int epoch();

// All of the above at once, for code that must set and restore them (tests).
struct DateSettings {
  std::string format = "dd.mm.yy";
  int epoch = 1900;
};
DateSettings date_settings();
void set_date_settings(const DateSettings& settings);

// DTOC: the date in the current format ("15.03.24"); the empty date keeps
// the separators and blanks the digits ("  .  .  ").
std::string dtoc(Date d);
// CTOD: reads day, month and year in the order of the current format; the
// digits of each part end at any non-digit byte. Blanks, a missing part or an
// impossible date give the empty date. A year of one or two digits follows
// the epoch; a year of three or four digits is taken as written.
Date ctod(std::string_view text);

// ---- Clock ----

struct ClockReading {
  Date date;  // today
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};
using Clock = std::function<ClockReading()>;

// Puts a clock in place of the computer's (tests); reset_clock() goes back.
void set_clock(Clock clock);
void reset_clock();

// One reading, date and time of the same moment.
ClockReading clock_now();
// DATE()
Date today();
// TIME(): "hh:mm:ss", 24-hour.
std::string time_text();
std::string time_text(const ClockReading& reading);
// SECONDS(): seconds since midnight with hundredths (45296.78 at 12:34:56.78).
double seconds_since_midnight();

}  // namespace rt
