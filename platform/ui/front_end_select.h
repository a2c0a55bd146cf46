// Choosing the process's front end from the host's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/status.h"

namespace ui {

// Installs the front end that `spec` names:
//   "terminal"     a person at the terminal on standard input (and standard
//                  output, else standard error, for the screen);
//   "script:FILE"  answers from FILE (see scripted_front_end.h), the log of
//                  everything shown written to standard error as it happens;
//   "none"         no answers: every question fails loudly, the log goes to
//                  standard error.
// InvalidArgument with the reason (and nothing changed) for an unknown spec,
// a script that cannot be read, or "terminal" without a terminal.
rt::Status install_front_end(std::string_view spec);

// The default: "terminal" when standard input is a terminal, else "none"; a
// terminal that cannot show dialogs (an unknown TERM) is named on standard
// error, and "none" follows.
void install_default_front_end();

// Why nobody answers the questions of the installed front end, when it was
// installed to answer none ("none" given, or no terminal there); empty for a
// terminal or a script.
std::string nobody_answers();

// True when the installed front end is scripted and a question found no
// answer (the host then ends with a failure status).
bool front_end_ran_out();

// The answers of the installed scripted front end that no question took, in
// order, as UTF-8 (none for another front end).
std::vector<std::string> unused_scripted_answers();

}  // namespace ui
