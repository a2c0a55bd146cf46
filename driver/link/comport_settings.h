// The serial settings of the device model in use. They live in nine public
// named variables (nComPort, nBaudRate, cParity, nDataBits, nStopBits,
// lUseCrc, tajming, tajmine, fp) and, per model, in ComPort.INI in the
// program folder:
//   [FP]      cfp = the model in use
//   [<code>]  nComPort, nBaudRate, cParity, nDataBits, nStopBits, lUseCrc,
//             tajming, tajmine (N, N, C, N, N, L, N, N)
// The file is read afresh at every port opening and never cached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace driver::link {

// The program folder without a trailing separator; also assigned to the named
// variable App_Folder_Exe (a caller's variable of that name receives it).
std::string program_folder();
// program_folder() + "\ComPort.INI" and + "\KASA.INI" (resolved by the file layer).
std::string comport_ini_file();
std::string kasa_ini_file();

// The default ComPort.INI text: CR LF lines, an empty first and last line, a
// configuration section, [FP] cfp=POST and the nine model sections.
std::string default_comport_text();
// Writes that text as the whole file (atomically); false when it cannot.
[[nodiscard]] bool write_default_comport_ini();

// The nine settings read from a ComPort.INI text as UCITAJPORT reads them:
// fp from [FP] cfp (empty when missing), then the model section's keys with
// INI_READ's conversions; a missing key keeps its initial value. The two
// read time-outs, tajming and tajmine, are taken only as whole milliseconds
// from 1 to 999; any other stored value (empty, 0, negative, a fraction, not
// a number, 1000 and above) loads as the initial 25 and 5, which the file
// does not get back. Pure.
struct LoadedSetting {
  const char* name;  // the named variable
  rt::Value value;
};
std::vector<LoadedSetting> settings_from_text(std::string_view ini_text);

// UCITAJPORT(): declares the nine variables public with their initial values
// (1, 19200, "N", 8, 1, .F., 25, 5, "POST"), writes the default file when it
// is missing, then loads fp from [FP] cfp and the model's eight keys. A key
// the section lacks (or a missing section) keeps the initial value; nothing
// is written then. Arguments are ignored. Returns NIL.
rt::Value UCITAJPORT(const rt::Args& args);
// The writes of UPISIPORT and UPISIFP for a caller that acts on them: false
// after the error box naming the file and the first key that could not be
// written (the keys after it are not tried).
[[nodiscard]] bool write_port_settings(const std::string& model);
[[nodiscard]] bool record_model(const std::string& model);

// UPISIPORT(model): writes [FP] cfp = model (untrimmed; NIL gives "GP550") and
// the model's section from the eight setting variables. Returns NIL.
// A key that cannot be written gets the error box (write_port_settings).
rt::Value UPISIPORT(const rt::Args& args);
// UPISIFP(model): records the model (trimmed; NIL gives "GP550") in
// ComPort.INI [FP] cfp and KASA.INI [PRINTER_CFG] cFP, and, for one of the ten
// codes, its display name in cFiskalni_Printer. Variables untouched. NIL.
// A key that cannot be written gets the error box (record_model).
rt::Value UPISIFP(const rt::Args& args);
// GDE__EXE(): the program folder (program_folder()).
rt::Value GDE__EXE(const rt::Args& args);

}  // namespace driver::link
