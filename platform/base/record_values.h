// Storing into the current record and dividing without a fault: the two
// small helpers the valuation of document items is written with.
#pragma once

#include <string_view>

#include "platform/tables/files/status.h"
#include "runtime/exact_number.h"
#include "runtime/value.h"

namespace base {

// PLACE(caption, field, value): stores value into the named field of the
// selected work area's current record (at the field's width and decimals).
// The caption names the value for the user and stores nothing.
tables::Status PLACE(std::string_view caption, std::string_view field, const rt::Value& value);
// The same with an exact number, rounded to the field's decimals on its
// exact value.
tables::Status PLACE(std::string_view caption, std::string_view field, const rt::Exact& value);

// NULA(a, b): a / b, and 0 when b is 0.
double NULA(double a, double b);

}  // namespace base
