// Settings start-up: makes sure KASA.INI and ComPort.INI exist, can be read
// and name a device, that the start runs in the register's own data folder,
// then loads the settings (settings_loader.h). It is the first step of every
// start and runs again, from the top, at many later steps; with both files
// in order it only reloads the settings and the KASA.DBF mirror, and reads
// KASA.INI from disk only when it changed (ini_file.h).
//
// Order of work:
//   1. KASA.INI there but not readable as a settings file (a folder, FIFO,
//      device, link to nothing, more than 1 MiB, no permission): the box
//      "INI fajl" / path / "NE MOŽE SE PROČITATI." / the reason, and the
//      program ends; the file is kept.
//   2. no KASA.INI: the factory file (KASA_INI_KREIRAJ, silent); a factory
//      file that cannot be written is told with the reason and ends.
//   3. ComPort.INI as in 1 (titled "ComPort.INI"); missing: its default
//      text (COMPORT_INI_KREIRAJ), and when still missing UCITAJPORT, which
//      writes the serial layer's defaults;
//   4. privates IniFile, KasaIni, ComIni; public fp := [PRINTER_CFG] cFP;
//   5. KASA.INI damaged (kasa_ini_repair.h): repaired, the box names the file,
//      the cause and the copy KASA.INI.bak, and the program ends, so that
//      nobody works under factory settings unawares; KASA.DBF is not
//      written;
//   6. a start outside the register's data folder (data_folder_check.h): the
//      box naming both folders, and the program ends;
//   7. KASA_INI_UCITAJ; when it cannot load KASA.INI the program ends.
#pragma once

#include "runtime/value.h"

namespace settings::store {

// KASA_INIT_INI(): the start-up above. Returns NIL; ends the program (through
// the program-end hook) when KASA.INI still cannot be loaded.
rt::Value KASA_INIT_INI(const rt::Args& args);

}  // namespace settings::store
