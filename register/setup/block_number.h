// Receipt block numbers: twelve digits YYMMDDhhmmss read from the clock.
#pragma once

#include "runtime/value.h"

namespace mostran::setup {

// BROJ_KASA_BLOKA(): the number of a new receipt block. Switches the process
// date format to "dd.mm.yyyy" (German with four-digit years) and leaves it so.
// Never hands out the number it returned last in this process: when the clock
// still shows that second, it waits for the next one.
rt::Value BROJ_KASA_BLOKA(const rt::Args& args);

}  // namespace mostran::setup
