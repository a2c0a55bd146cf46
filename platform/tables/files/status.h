// The outcome of a table-engine operation: ok, or a kind and a cause about
// a file ("KUP_S.NTX: key length 300 > 256"), given as an id with its
// arguments (runtime/cause.h).
#pragma once

#include "runtime/status.h"

namespace tables {

using Status = rt::Status;
using rt::CauseId;

}  // namespace tables
