// The base library's box for a run-time error. Loading the library makes it
// the report of the default error handler (runtime/errors.h), so an error no
// one else handles shows this box: the operation and what was wrong.
#pragma once

#include "runtime/errors.h"

namespace base {

void show_error_box(const rt::Error& e);

}  // namespace base
