/*
 * Prints a failing test's rt::Value as its literal text.
 */
#include "testing/value_printer.h"

#include <ostream>

#include "runtime/literal.h"

namespace rt {

void PrintTo(const Value& v, std::ostream* os) { *os << to_literal(v); }

}  // namespace rt
