// The register set-up dialog: the register's data folder, store code and
// register number as KASA.INI holds them, unlocked for editing by "UPIS",
// checked by "KONTROLA" and activated by "Aktiviranje kase".
//
// States: locked (the three fields read-only) until "UPIS", then unlocked
// until the dialog closes; there is no way back. A completed activation ends
// the program inside the button's action.
#pragma once

#include "runtime/value.h"

namespace mostran::setup {

// SETUP_KASE(): runs the dialog; true when "Aktiviranje kase" was pressed at
// least once. Sets the process date format to "dd.mm.yyyy" and leaves it so.
rt::Value SETUP_KASE(const rt::Args& args);

}  // namespace mostran::setup
