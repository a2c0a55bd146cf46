// How a failing test prints an rt::Value: as the host shows it ("abc",
// 12.5, .T., {1, "a"}), not as the bytes of the object. Every test source
// sees this declaration through the tests' precompiled header, so a test
// needs no include of its own; the definition (testing/value_printer.cpp)
// is linked into every test executable and pulled in only where a value is
// printed.
#pragma once

#include <iosfwd>

namespace rt {

class Value;

// Found by GoogleTest through argument-dependent lookup.
void PrintTo(const Value& v, std::ostream* os);

}  // namespace rt
