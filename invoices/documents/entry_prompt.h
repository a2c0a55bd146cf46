// EZADAJ: the general one-field entry prompt of the invoice documents.
#pragma once

#include "runtime/value.h"

namespace invoices::documents {

// EZADAJ(proposed, title, label, picture switch, help text): a modal form
// with the label, one field that proposes the value (as wide as it; ten
// blanks when none) with the picture "@K" unless the switch is 0, and three
// buttons: confirm (Enter), help (F1: the help text in a box titled
// title + "|" + label, the form stays) and exit (Esc). The confirmed entry,
// trimmed, with a 700 Hz tone; the empty text after the exit button, with a
// 300 Hz tone. Any other way of closing the form confirms.
rt::Value EZADAJ(const rt::Args& args);

}  // namespace invoices::documents
