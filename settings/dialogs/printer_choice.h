// The device choice: which of ten devices (two POS printers, eight fiscal
// printers and registers) the register works with.
//
// KASA_RADI_SA_PRINTEROM(): false (after INI_OTVORI's error box, no dialog)
// when KASA.INI is missing. Otherwise it reads [PRINTER_CFG]
// cFiskalni_Printer into cFiskalni_Printer, preselects the device whose
// display name equals it exactly (else the first) and runs the dialog. A
// choice takes effect the moment its radio is selected (apply_device);
// closing the dialog writes nothing and gives true. `fp` is left as it is
// until a device is applied. A device that is not choosable (BINGO) is
// shown, and shown selected when stored, but cannot be chosen.
//
// Applying device k (1..10): cFiskalni_Printer and fp take its display name
// and code; both go into KASA.INI [PRINTER_CFG] (an error box names a key
// that could not be written); the settings are reloaded; then DRAVEK's
// UCITAJPORT, UPISIFP with the code and COMPORT_INI(.F.), the serial
// settings dialog of that model, run over the choice; the choice is shown
// again from its variables.
#pragma once

#include <string>

#include "runtime/value.h"
#include "settings/store/device_models.h"

namespace settings::dialogs {

// One radio per device of the settings' device table (store/device_models.h),
// in its order: the display name goes to [PRINTER_CFG] cFiskalni_Printer, the
// code to [PRINTER_CFG] cFP, ComPort.INI [FP] cfp and fp.
inline constexpr int kDeviceCount = static_cast<int>(store::kDeviceCount);

// The radio (1..10) of a stored display name; 1 when none equals it.
int device_for_display_name(const std::string& name);

rt::Value KASA_RADI_SA_PRINTEROM(const rt::Args& args);

}  // namespace settings::dialogs
