/*
 * Builds box texts from lines, either ";"-joined or ";"-terminated, and measures a run's elapsed
 * time in hundredths from a seconds-since-midnight start.
 */
#include "driver/articles/box_lines.h"

#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace driver::articles {

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? ";" : "") + lines[i];
  return text;
}

std::string box_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + ";";
  return text;
}

double seconds_since(double start) {
  double elapsed = rt::seconds_since_midnight() - start;
  // A negative difference means midnight was passed: a start of 86390 read at 10 gives -86380, and
  // adding 86400 gives 20.
  return rt::round_half_away(elapsed < 0 ? elapsed + 86400 : elapsed, 2);
}

std::string seconds_text(double seconds) { return rt::num_text(seconds, 2); }

}  // namespace driver::articles
