// The deletion lock: the marker file kasadel.cfg in the program folder
// forbids deleting register data on this computer. Its content is never read.
#pragma once

#include "runtime/value.h"

namespace mostran::setup {

// KASADELCFG([mode], [text], [title]): true when deletion is allowed (no
// marker). With the marker: false, after an alert box with the text
// ("NEDOZVOLJENA OPERACIJA") and title ("BRISANJE PODATAKA") when mode is 1
// (the default); silently in any other mode.
rt::Value KASADELCFG(const rt::Args& args);

}  // namespace mostran::setup
