// A row of one of DRAVEK's export tables: the function under its own name.
#pragma once

#include "runtime/exports.h"

// {"NAME", &NAME, params}: the name the host calls is the function's own.
#define KASA_EXPORT(name, params) \
  { #name, &name, params }
