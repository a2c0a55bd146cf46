// Loading a report-engine plug-in and calling its entries by name.
//
// A loaded engine is known by a handle number (never 0), which the report
// manager keeps in its frSystHandle. Only full paths are loaded: a bare name
// is never handed to the system's library search.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace reports {

struct LoadResult {
  double handle = 0;  // 0: not loaded
  // When not loaded: ENOENT no such file, EACCES it cannot be read, ENOEXEC
  // it is there but is no library (or not one of this machine).
  int error = 0;
  std::string reason;  // the loader's text when not loaded
};

// Loads the plug-in at path (must be absolute).
LoadResult load_engine(const std::string& path);

// Calls the entry of that name with the arguments. Logical values go as 1 or
// 0; arrays, dates and objects go as no value. An unknown handle or entry
// answers 0. An exception the entry handed to hold_exception() is thrown
// here once the entry has returned.
double call_entry(double handle, std::string_view entry, const rt::ValueList& args);

// For plug-ins: no exception may cross the C interface, so an entry catches
// what its work throws (a run-time error's unwinding, a program end), hands
// it over here and returns; call_entry() throws it on in the caller.
void hold_exception(std::exception_ptr e);

// True when the handle names a loaded engine.
bool is_loaded(double handle);

// Unloads; an unknown handle is ignored.
void unload_engine(double handle);

}  // namespace reports
