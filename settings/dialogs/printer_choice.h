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

#include "platform/ui/form.h"
#include "runtime/value.h"
#include "settings/store/device_models.h"

namespace settings::dialogs {

// One radio per device of the settings' device table (store/device_models.h),
// in its order: the display name goes to [PRINTER_CFG] cFiskalni_Printer, the
// code to [PRINTER_CFG] cFP, ComPort.INI [FP] cfp and fp.
inline constexpr int kDeviceCount = static_cast<int>(store::kDeviceCount);

// The radio (1..10) of a stored display name; 1 when none equals it.
int device_for_display_name(const std::string& name);

// The dialog's rows below its radios, which follow the number of radios
// (radio k stands at row k + 1): the two hint lines a row and a half and two
// and a half rows below the last radio, the buttons under them. For the ten
// devices: 12.5, 13.5 and 16.
struct ChoiceRows {
  double first_hint;
  double second_hint;
  double buttons;
};
constexpr ChoiceRows choice_rows(int devices) { return {devices + 2.5, devices + 3.5, devices + 6.0}; }

// The device choice's form with a radio for each of the first `devices` rows
// of the device table (REQUIRES: 1 <= devices <= kDeviceCount); the dialog
// shows it with all of them.
ui::Form device_choice_form(int devices);

rt::Value KASA_RADI_SA_PRINTEROM(const rt::Args& args);

}  // namespace settings::dialogs
