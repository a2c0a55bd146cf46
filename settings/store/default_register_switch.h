// The switch of KASA.INI to the default database, store 11 and register 11,
// when the tables of the register it names are missing: the start goes on
// with the default database, and so do later starts, until the register is
// set up.
//
// The operator's setting is never lost: the file is first copied whole, to
// KASA.INI.bak or the first free name after it (kept_copy.h), and both codes
// are written in one change of the file, under its folder's lock
// (ini_file.h replace_kept), so that of several starts that switch at once
// one does it and one copy is made. A file that names store 11 and register
// 11 already (another start switched it) is left as it is, without a copy.
#pragma once

#include <string>

#include "runtime/status.h"

namespace settings::store {

// Switches the KASA.INI at `kasa_ini`; `copy` gets the copy's path (empty
// when nothing was written). Not ok, with the reason, when the copy or the
// new file could not be written: the file is then as it was.
rt::Status switch_to_default_register(const std::string& kasa_ini, std::string& copy);

}  // namespace settings::store
