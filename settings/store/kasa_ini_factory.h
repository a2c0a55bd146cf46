// The factory KASA.INI: the nineteen keys of factory_keys.h written into a
// new file, and a new KASA.DBF.
#pragma once

#include "runtime/status.h"
#include "runtime/value.h"

namespace settings::store {

// KASA_INI_KREIRAJ([nMode]): with 1, asks first (No: false, nothing touched)
// and reports at the end; otherwise silent. Erases KASA.INI, writes the
// factory keys (their results are not looked at: a key that could not be
// written reads as empty at the next load), makes KASA.DBF anew (CR_KASA),
// sounds 300 Hz (and 100 Hz with 1). True in every case but the declined
// question.
rt::Value KASA_INI_KREIRAJ(const rt::Args& args);

// How the last KASA_INI_KREIRAJ's write of KASA.INI went ("path: cause" when
// it failed), for a caller that runs it silently and must say why.
rt::Status last_factory_write();

}  // namespace settings::store
