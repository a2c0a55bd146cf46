// The default ComPort.INI that start-up writes when the file is missing.
//
// The text belongs to the driver's serial settings (it must agree with the
// model table there), and the settings units sit below the driver, so the
// driver hands its writer down when it loads: set_comport_ini_writer().
// Until a writer is installed nothing is written, and start-up falls back to
// UCITAJPORT, which writes its own defaults.
#pragma once

#include "runtime/value.h"

namespace settings::store {

// Writes the whole default text into the program folder; false on failure.
using ComportIniWriter = bool (*)();

void set_comport_ini_writer(ComportIniWriter writer);

// COMPORT_INI_KREIRAJ(): a visible `poruka` holding NIL becomes 0; then the
// default ComPort.INI replaces any file of that name. Returns NIL; the caller
// tests for the file afterwards.
rt::Value COMPORT_INI_KREIRAJ(const rt::Args& args);

}  // namespace settings::store
