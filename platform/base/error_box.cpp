/*
 * Shows a run-time error in a box, with a Serbian description when the error has a cause.
 */
#include "platform/base/error_box.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"

namespace base {

void show_error_box(const rt::Error& e) {
  rt::Error shown = e;
  if (e.cause) shown.description = ui::serbian_cause(*e.cause);
  std::string text;
  for (const std::string& line : rt::error_lines(shown)) text += (text.empty() ? "" : "\n") + line;
  C_GRESKA(text, "GREŠKA U PROGRAMU"_w);
}

namespace {

// Initialising this constant registers the box as the default error report when the unit loads.
const bool kReportSet = (rt::set_default_error_report(show_error_box), true);

}  // namespace

}  // namespace base
