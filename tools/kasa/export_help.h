// What the host says about the libraries' exports: `kasa list [LIB]` and
// `kasa help NAME`, from the export tables the libraries registered.
#pragma once

#include <string>

namespace rt {
struct ExportEntry;
}

namespace kasa {

// "DRAVEK, MOSTRAN, PELTIRA": the registered libraries in their order.
std::string library_names();
// Whether a library of that name (any case) is registered.
bool is_library(const std::string& name);

// Prints each library (or the one named) with its exports, one a line:
// "  NAME(c, n)". kUsage with a message when no library has that name.
int list_exports(const std::string& library);
// The export `call` reaches by that name: a bare NAME the first library's
// that exports it, LIB.NAME (any case) that library's own. nullptr, with
// the reason on stderr, when there is none: no such library, a library that
// does not export the name (and which ones do), or none that does.
const rt::ExportEntry* find_export(const std::string& name);

// Prints each library's export of that name (LIB.NAME: that library's): its purpose in one line, then one
// line per parameter with its name, kind and whether it may be left out.
// kUsage with a message when no library exports it.
int describe_export(const std::string& name);

}  // namespace kasa
