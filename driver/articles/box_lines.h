// Small shared pieces of the article and operator boxes: box texts built
// from lines (the base library's boxes break at ";") and the elapsed time
// the bulk operations report.
#pragma once

#include <string>
#include <vector>

namespace driver::articles {

// Lines joined with ";" between them.
std::string joined_lines(const std::vector<std::string>& lines);
// Lines each followed by ";" (the text ends with a line break).
std::string box_text(const std::vector<std::string>& lines);

// Seconds, to hundredths, since `start` (seconds since midnight); a run over
// midnight still counts forward.
double seconds_since(double start);
// Seconds as the summaries show them, with their hundredths: "0.17", "12.00".
std::string seconds_text(double seconds);

}  // namespace driver::articles
