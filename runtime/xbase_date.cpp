/*
 * Converts dates to and from text and reads the clock through process-wide state guarded by one
 * mutex: the pattern and epoch in g_settings and an optional replacement clock in g_clock.
 * runs_of() splits a pattern into letter runs and separators. dtoc() writes a date along those
 * runs, ctod() takes only the order of day, month and year from them, and the century setters
 * rewrite the pattern text itself. Readers copy the settings or the clock under the lock and then
 * work on the copy.
 */
#include "runtime/xbase_date.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace rt {
namespace {

std::mutex g_mutex;
DateSettings g_settings;
Clock g_clock;  // empty: the computer's clock

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_part_letter(char c) { return lower(c) == 'd' || lower(c) == 'm' || lower(c) == 'y'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A pattern as runs: a letter run ('d', 'm', 'y' with its length) or one
// separator byte (letter 0).
struct Run {
  char letter;
  size_t length;
  char separator;
};

// Consecutive equal letters form one run regardless of case, so "DD-mm" gives d×2, '-', m×2. A
// different letter starts a new run even without a separator, so "ddmm" gives two runs.
std::vector<Run> runs_of(std::string_view pattern) {
  std::vector<Run> runs;
  for (size_t i = 0; i < pattern.size();) {
    char c = lower(pattern[i]);
    if (!is_part_letter(c)) {
      runs.push_back({0, 1, pattern[i]});
      ++i;
      continue;
    }
    size_t j = i;
    while (j < pattern.size() && lower(pattern[j]) == c) ++j;
    runs.push_back({c, j - i, 0});
    i = j;
  }
  return runs;
}

// Digits a part is written with: two, and four for a year of 3 or more letters.
size_t part_width(const Run& r) { return r.letter == 'y' && r.length >= 3 ? 4 : 2; }

std::string two_digits(int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// Each year run becomes "yyyy" or "yy", day and month runs keep their length, and separators are
// copied, so "dd.mm.yy" with on gives "dd.mm.yyyy".
std::string pattern_with_century(std::string_view pattern, bool on) {
  std::string out;
  for (const Run& r : runs_of(pattern)) {
    if (r.letter == 0)
      out += r.separator;
    else if (r.letter == 'y')
      out += on ? "yyyy" : "yy";
    else
      out += std::string(r.length, r.letter);
  }
  return out;
}

bool pattern_has_century(std::string_view pattern) {
  for (const Run& r : runs_of(pattern))
    if (r.letter == 'y') return r.length >= 3;
  return false;
}

ClockReading computer_clock() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  ClockReading r;
  r.date = Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  // Milliseconds since the epoch are folded into 0..999 even when negative and then divided by 10:
  // 1234567 ms gives 567 and then 56 hundredths.
  r.hundredths = static_cast<int>((ms % 1000 + 1000) % 1000 / 10);
  return r;
}

}  // namespace

std::string dtos(Date d) {
  if (d.empty()) return std::string(8, ' ');
  int y, m, day;
  d.to_ymd(y, m, day);
  // Years outside 0..9999 do not fit the fixed digit loop, so they go through snprintf instead.
  if (y < 0 || y > 9999) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
    return buf;
  }
  // Written digit by digit: tables store every date through here.
  std::string s(8, '0');
  // put writes `digits` digits ending at index `end`, least significant first, so year 2024 fills
  // s[0..3] from the right.
  auto put = [&](size_t end, int v, int digits) {
    for (int i = 0; i < digits; ++i, v /= 10) s[end - static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  };
  put(3, y, 4);
  put(5, m, 2);
  put(7, day, 2);
  return s;
}

Date stod(std::string_view s) {
  // Only eight digits are accepted: blanks, short or long text and letters all give the empty
  // date, and is_valid_ymd rejects impossible days such as 20240230.
  if (s.size() != 8) return Date{};
  for (char c : s)
    if (!is_digit(c)) return Date{};
  auto num = [&](size_t from, size_t len) {
    int n = 0;
    for (size_t i = from; i < from + len; ++i) n = n * 10 + (s[i] - '0');
    return n;
  };
  int y = num(0, 4), m = num(4, 2), d = num(6, 2);
  if (!is_valid_ymd(y, m, d)) return Date{};
  return Date::from_ymd(y, m, d);
}

void set_date_format(std::string_view pattern) {
  std::lock_guard lock(g_mutex);
  g_settings.format = std::string(pattern);
}

std::string date_format() {
  std::lock_guard lock(g_mutex);
  return g_settings.format;
}

void set_date_german() {
  std::lock_guard lock(g_mutex);
  // The German form keeps the current year length, so "dd.mm.yyyy" stays as it is and "mm/dd/yy"
  // becomes "dd.mm.yy".
  g_settings.format = pattern_has_century(g_settings.format) ? "dd.mm.yyyy" : "dd.mm.yy";
}

void set_century(bool on) {
  std::lock_guard lock(g_mutex);
  g_settings.format = pattern_with_century(g_settings.format, on);
}

bool century() {
  std::lock_guard lock(g_mutex);
  return pattern_has_century(g_settings.format);
}

void set_epoch(int year) {
  std::lock_guard lock(g_mutex);
  g_settings.epoch = year;
}

int epoch() {
  std::lock_guard lock(g_mutex);
  return g_settings.epoch;
}

DateSettings date_settings() {
  std::lock_guard lock(g_mutex);
  return g_settings;
}

void set_date_settings(const DateSettings& settings) {
  std::lock_guard lock(g_mutex);
  g_settings = settings;
}

std::string dtoc(Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  std::string out;
  for (const Run& r : runs_of(date_format())) {
    if (r.letter == 0) {
      out += r.separator;
    } else if (d.empty()) {
      // The empty date blanks each part to its printed width, so "dd.mm.yyyy" gives "  .  .    ".
      out += std::string(part_width(r), ' ');
    } else if (r.letter == 'd') {
      out += two_digits(day);
    } else if (r.letter == 'm') {
      out += two_digits(m);
    } else if (part_width(r) == 4) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%04d", y);
      out += buf;
    } else {
      out += two_digits(y);
    }
  }
  return out;
}

Date ctod(std::string_view text) {
  DateSettings settings = date_settings();

  // Order of day, month and year in the format; a part it lacks goes last.
  std::string order;
  // For "mm/dd/yy" the order becomes "mdy". A format without a day, such as "mm/yy", gives "my",
  // and the loop below then completes it to "myd".
  for (const Run& r : runs_of(settings.format))
    if (r.letter != 0 && order.find(r.letter) == std::string::npos) order += r.letter;
  for (char c : std::string("dmy"))
    if (order.find(c) == std::string::npos) order += c;

  // The first three runs of digits, each at most 9 digits long.
  struct Part {
    int value = 0;
    size_t digits = 0;
  };
  Part parts[3];
  size_t found = 0;
  // Any non-digit byte separates parts, so " 1.2.2024 " yields 1, 2 and 2024. Reading stops after
  // three parts.
  for (size_t i = 0; i < text.size() && found < 3;) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    Part p;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      // A tenth digit ends the reading with the empty date, which keeps the value within int.
      if (p.digits >= 9) return Date{};
      p.value = p.value * 10 + (text[i] - '0');
      ++p.digits;
    }
    parts[found++] = p;
  }
  if (found < 3) return Date{};

  int day = 0, month = 0, year = 0;
  size_t year_digits = 0;
  for (size_t k = 0; k < 3; ++k) {
    if (order[k] == 'd') day = parts[k].value;
    if (order[k] == 'm') month = parts[k].value;
    if (order[k] == 'y') {
      year = parts[k].value;
      year_digits = parts[k].digits;
    }
  }
  // Years of one or two digits fall within the hundred years from the epoch. With epoch 1950, 49
  // first becomes 1949, which is below 1950, so it becomes 2049; 50 becomes 1950.
  if (year_digits <= 2) {
    year += settings.epoch / 100 * 100;
    if (year < settings.epoch) year += 100;
  }
  if (!is_valid_ymd(year, month, day)) return Date{};
  return Date::from_ymd(year, month, day);
}

void set_clock(Clock clock) {
  std::lock_guard lock(g_mutex);
  g_clock = std::move(clock);
}

void reset_clock() {
  std::lock_guard lock(g_mutex);
  g_clock = nullptr;
}

ClockReading clock_now() {
  // The clock is copied under the lock and called after the lock is released, so a clock function
  // runs without g_mutex held.
  Clock clock;
  {
    std::lock_guard lock(g_mutex);
    clock = g_clock;
  }
  return clock ? clock() : computer_clock();
}

Date today() { return clock_now().date; }

std::string time_text(const ClockReading& r) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
  return buf;
}

std::string time_text() { return time_text(clock_now()); }

double seconds_since_midnight() {
  ClockReading r = clock_now();
  // Counting in whole hundredths with long means the division happens once: 7:08:09.45 gives
  // 2568945, which is returned as 25689.45.
  long hundredths = ((r.hour * 60L + r.minute) * 60L + r.second) * 100L + r.hundredths;
  return static_cast<double>(hundredths) / 100.0;
}

}  // namespace rt
