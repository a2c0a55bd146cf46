// The outcome of an INI write: ok, or a kind and a message that names the file
// and the cause ("/opt/kasa/KASA.INI: the file is read-only").
#pragma once

#include "runtime/status.h"

namespace ini {

using Status = rt::Status;

}  // namespace ini
