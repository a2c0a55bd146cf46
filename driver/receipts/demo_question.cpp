/*
 * Shows the yes/no question every demo asks first and measures a demo's duration on the steady
 * clock, rounding the difference between two readings to hundredths of a second.
 */
#include "driver/receipts/demo_question.h"

#include <chrono>

#include "driver/link/device_exchange.h"
#include "platform/base/boxes.h"
#include "runtime/xbase_number.h"

namespace driver::receipts {

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  // No separator before the first line, so {"a", "b"} gives "a;b" and an empty list gives an empty
  // text.
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : ";") + lines[i];
  return text;
}

bool demo_question(const std::vector<std::string>& lines, std::string_view title_prefix) {
  std::string title = std::string(title_prefix) + link::current_model();
  return base::ALERTBOX(join_lines(lines), {"  DA  ", "  NE  "}, title, "", "R") == 1;
}

double clock_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double elapsed_seconds_since(double start) { return rt::round_half_away(clock_seconds() - start, 2); }

}  // namespace driver::receipts
