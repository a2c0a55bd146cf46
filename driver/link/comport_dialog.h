// The serial settings dialog: shows and edits the serial settings of the
// model in use (the named variables of comport_settings.h) and, when allowed,
// switches the model.
//
// COMPORT_INI([lIzmena_fp]): lIzmena_fp .F. protects the model field; missing
// (or anything but .F.) lets the user pick or type a model. The dialog loads
// the settings (UCITAJPORT), runs modally, and however it ends (Izlaz, Esc,
// the close box: there is no cancel) checks the values and saves them:
//   port      a whole number 1..9, else 1
//   baud      exactly 9600, 19200, 28800, 38400 or 57600, else 57600
//   tajming   0 < t < 201, else 25;  tajmine  0 < t < 201, else 5
// then UPISIFP, UPISIPORT and UCITAJPORT with the trimmed model. Parity, data
// bits, stop bits and Use CRC are shown and never editable. Returns NIL.
//
// Picking a model in the list (COMB) records it in ComPort.INI and KASA.INI
// at once, before the dialog closes, and reloads the fields from the new
// model's section.
#pragma once

#include "runtime/value.h"

namespace driver::link {

rt::Value COMPORT_INI(const rt::Args& args);
// COMB(n, codes): fp := trimmed codes[n]; UPISIFP(fp); UCITAJPORT(); returns
// fp padded to 10. (Inside the dialog the fields are refreshed too.)
rt::Value COMB(const rt::Args& args);
// HHH(code): the help box titled with the code; NIL.
rt::Value HHH(const rt::Args& args);

}  // namespace driver::link
