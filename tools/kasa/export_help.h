// What the host says about the libraries' exports: `kasa list [LIB]` and
// `kasa help NAME`, from the export tables the libraries registered.
#pragma once

#include <string>

namespace kasa {

// "DRAVEK, MOSTRAN, PELTIRA": the registered libraries in their order.
std::string library_names();
// Whether a library of that name (any case) is registered.
bool is_library(const std::string& name);

// Prints each library (or the one named) with its exports, one a line:
// "  NAME(c, n)". kUsage with a message when no library has that name.
int list_exports(const std::string& library);
// Prints each library's export of that name: its purpose in one line, then one
// line per parameter with its name, kind and whether it may be left out.
// kUsage with a message when no library exports it.
int describe_export(const std::string& name);

}  // namespace kasa
