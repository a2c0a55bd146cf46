// Libraries of the register's own that another of its libraries loads the
// first time it needs them (drawing, pictures, the terminal): what they
// link (cairo and pango, gdk-pixbuf, ncursesw) is mapped only by a process
// that uses it.
//
// A library is taken by its full path from the folder the loading library
// was loaded from (the build's lib/ or the install's private library
// folder), never from the current folder nor through the system's search.
// It stays loaded for the life of the process; a process that links it
// already (a test) has it loaded, and the same copy is used.
#pragma once

#include "runtime/status.h"

namespace ui {

// Loads `file` from the folder of the library that holds `anchor` (an
// address inside it) and calls its entry point `entry_point`, which takes
// nothing and returns a pointer to the library's entries: that pointer in
// `entries`. IOError naming the file and why (missing, not loadable, no
// such entry point); entries is then null.
rt::Status load_own_library(const void* anchor, const char* file, const char* entry_point, const void*& entries);

}  // namespace ui
