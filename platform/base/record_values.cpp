/*
 * PLACE ignores its caption and stores into the current record. NULA divides, giving 0 for a zero
 * divisor.
 */
#include "platform/base/record_values.h"

#include "platform/tables/work_areas.h"

namespace base {

tables::Status PLACE(std::string_view, std::string_view field, const rt::Value& value) {
  return tables::replace(field, value);
}

tables::Status PLACE(std::string_view, std::string_view field, const rt::Exact& value) {
  return tables::replace(field, value);
}

// For example, NULA(5, 0) is 0 rather than infinity.
double NULA(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace base
