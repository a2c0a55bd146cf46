// The work-list batch: one course over the whole ARTIKLI work list on one
// opening of the serial port, shared by the bulk programming, the bulk
// re-pricing and the deletion by work list.
//
//   list missing / in use / empty  -> its box, false (nothing opened or the
//                                     list closed again)
//   question answered No           -> list closed, false
//   otherwise: port opened, one action per record in record order under a
//   progress bar, list closed, port closed, summary box, and when the action
//   collected entries, the result-list file shown in the outside viewer;
//   true.
//   An action that sets the run's failure (the device stopped answering)
//   ends the walk there: everything is closed, an error box with the failure
//   and the count of records walked stands in place of the summary, the
//   entries collected so far are shown; false.
// The caller's work area is selected again on every path.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/articles/box_lines.h"

namespace driver::articles {

struct BatchRun {
  long total = 0;                    // records of the work list
  long processed = 0;                // records walked so far
  std::vector<std::string> entries;  // the result list, in work-list order
  std::string failure;               // set by an action: the batch cannot go on
};

struct BatchSpec {
  std::string title;                                                    // every box's title
  std::function<std::vector<std::string>(long total)> question;         // its lines
  std::function<void(BatchRun&)> action;                                // on the current record
  std::function<std::string(const BatchRun&, double seconds)> summary;  // the box text
  std::function<std::vector<std::string>()> headings;                   // of the result-list file
  int width = 50;                                                       // of the viewer
};

[[nodiscard]] bool run_batch(const BatchSpec& spec);

// Writes the result-list file (the report text file): the headings, then one
// line per entry, its number left-aligned in five columns, a blank and the
// entry; shows it in the outside viewer `width` columns wide. A file that
// cannot be written gets an error box titled `title` instead.
void show_result_list(const std::string& title, const std::vector<std::string>& headings,
                      const std::vector<std::string>& entries, int width);

}  // namespace driver::articles
