// Settings start-up: makes sure KASA.INI and ComPort.INI exist and name a
// device, then loads the settings (settings_loader.h). It is the first step
// of every start and runs again, from the top, at many later steps; with
// both files in order it only reloads the settings and the KASA.DBF mirror.
//
// Order of work:
//   1. no KASA.INI: the factory file (KASA_INI_KREIRAJ, silent);
//   2. no ComPort.INI: its default text (COMPORT_INI_KREIRAJ);
//   3. still none: UCITAJPORT, which writes the serial layer's defaults;
//   4. privates IniFile, KasaIni, ComIni; public fp := [PRINTER_CFG] cFP;
//   5. fp blank: an existing KASA.INI is repaired in place (below); without
//      one, both files are written afresh and UCITAJPORT loads the port;
//   6. KASA_INI_UCITAJ; when it cannot load KASA.INI the program ends.
//
// Repair of a KASA.INI without a device code: the file is first copied to
// KASA.INI.bak (no copy, no repair); every factory key that is absent or
// blank is added, every other key kept; the device is ComPort.INI's cfp when
// that is one of the ten codes, else "POST", recorded in both files through
// UPISIFP; ComPort.INI is otherwise kept. A KASA.INI that cannot be read is
// never touched: step 6 then ends the program.
#pragma once

#include <string>

#include "runtime/status.h"
#include "runtime/value.h"

namespace settings::store {

// KASA_INIT_INI(): the start-up above. Returns NIL; ends the program (through
// the program-end hook) when KASA.INI still cannot be loaded.
rt::Value KASA_INIT_INI(const rt::Args& args);

// The repair of step 5 alone, of a KASA.INI whose text is `bytes`. Not ok when
// the copy cannot be written (then nothing changed) or the device code cannot
// be written into [PRINTER_CFG] cFP; the other factory keys are added as far
// as they can be.
rt::Status repair_blank_device(const std::string& kasa_ini, const std::string& bytes, const std::string& comport_ini);

}  // namespace settings::store
