#pragma once

#include "runtime/value.h"

namespace mostran {

// The library's file-named entry: does nothing, returns NIL.
rt::Value MOSTRAN(const rt::Args& args);

}  // namespace mostran
