// How long the process waits for something another program holds before it
// tells so: an open of a table another program holds, a table's header, a
// change of the settings files of a folder another program is changing. One
// limit for them all, so that a register waits alike wherever it waits.
// Tests shorten it; nothing else changes it.
#pragma once

namespace rt {

inline constexpr int kDefaultLockLimitMs = 5000;

// The limit in milliseconds.
int lock_limit_ms();
// For tests: sets the limit; 0 or less brings back the default.
void set_lock_limit_ms(int ms);

}  // namespace rt
