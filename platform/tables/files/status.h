// The outcome of a table-engine operation: ok, or a kind and a message that
// names the file and the cause ("KUP_S.NTX: key length 300 > 256").
#pragma once

#include "runtime/status.h"

namespace tables {

using Status = rt::Status;

}  // namespace tables
