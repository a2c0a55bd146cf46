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
//      the cause and the copy (KASA.INI.bak, or the first free name after
//      it), and the program ends, so that nobody works under factory
//      settings unawares; KASA.DBF is not written. Nothing is written, and
//      the box says why, when KASA.INI is a link (the box names the file it
//      leads to) or the repair would put a factory value in place of the
//      store code, register number or data folder the file names
//      (kasa_ini_identity.h); the program ends. Of starts that find it
//      damaged at once, one repairs it; the others, finding it repaired
//      under the folder's lock, read it again and go on;
//   6. in a file that is not damaged, those identity values out of their
//      place, not to be taken in (a tab or a lone CR inside), or one code
//      without the other: named, nothing written, and the program ends;
//   7. a start outside the register's data folder (data_folder_check.h): the
//      box naming both folders, and the program ends;
//   8. KASA_INI_UCITAJ; when it cannot load KASA.INI the program ends.
//
// A KASA.INI saved as UTF-8 with its mark is read as UTF-8 (ini_file.h). The
// first write that changes it stores it in Windows-1250 without the mark,
// after a copy, and the start has arranged that this is said in a box
// naming the copy.
#pragma once

#include "runtime/value.h"

namespace settings::store {

// KASA_INIT_INI(): the start-up above. Returns NIL; ends the program (through
// the program-end hook) when KASA.INI still cannot be loaded.
rt::Value KASA_INIT_INI(const rt::Args& args);

}  // namespace settings::store
