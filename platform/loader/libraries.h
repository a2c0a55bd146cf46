// Loading the deliverable libraries into the host. Each library file has one
// C entry point returning its export table; loading registers that table with
// the runtime so its exports can be called by name.
#pragma once

#include <string>

#include "runtime/status.h"

namespace loader {

struct Library {
  const char* file;   // "libdravek.so"
  const char* entry;  // "dravek_exports"
};

// DRAVEK, MOSTRAN and PELTIRA, in that order.
extern const Library kDeliverables[3];

// Loads every deliverable from dir and registers its table. On failure the
// status names the library and the cause; tables loaded before stay.
rt::Status load_deliverables(const std::string& dir);

// The folder of the running executable.
std::string executable_dir();

}  // namespace loader
