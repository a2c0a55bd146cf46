// Loading a report-engine plug-in and calling its entries by name.
//
// A loaded engine is known by a handle number (never 0), which the report
// manager keeps in its frSystHandle. Only full paths are loaded: a bare name
// is never handed to the system's library search.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace reports {

struct LoadResult {
  double handle = 0;    // 0: not loaded
  int error = 0;        // errno-style number when not loaded
  std::string reason;   // the loader's text when not loaded
};

// Loads the plug-in at path (must be absolute).
LoadResult load_engine(const std::string& path);

// Calls the entry of that name with the arguments. Logical values go as 1 or
// 0; arrays, dates and objects go as no value. An unknown handle or entry
// answers 0.
double call_entry(double handle, std::string_view entry, const rt::ValueList& args);

// True when the handle names a loaded engine.
bool is_loaded(double handle);

// Unloads; an unknown handle is ignored.
void unload_engine(double handle);

}  // namespace reports
