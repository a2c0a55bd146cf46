// The fields of a service answer: comma-separated values in the data part.
#pragma once

#include <string>
#include <string_view>

namespace driver::service {

// Field n (1-based) of a comma-separated answer; "" when it is not there.
std::string field(std::string_view data, int n);
// A field's number (VAL); 0 for an empty or missing one.
double field_number(std::string_view data, int n);

}  // namespace driver::service
