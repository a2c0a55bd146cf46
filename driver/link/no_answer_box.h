// The box a call shows when the device did not answer the reading or the
// command its result depends on: the base library's error box, its first
// line "FISKALNI PRINTER NIJE ODGOVORIO" (when the last exchange ended with
// the device still busy, the still-busy lines of busy_device.h instead),
// then what that leaves undone. It stands where the figures would be shown:
// never blank values or zeros the device did not send.
#pragma once

#include <string_view>

namespace driver::link {

// `consequence`: the lines after the first, ";" between them ("DATUM I
// VREME NISU PROČITANI").
void no_answer_box(std::string_view consequence, std::string_view title, std::string_view style = "C",
                   std::string_view colour = "R");

}  // namespace driver::link
