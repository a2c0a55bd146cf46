// The tables this process holds open, by file (device and inode), and in
// which mode. An open whose share mode conflicts with another open is told
// at once when that other open is one of this process's own, since it does
// not go away while the process waits; a conflict with another program's
// open is waited for (file_lock.h wait_lock, up to the lock limit).
// Safe from any thread.
#pragma once

#include <sys/types.h>

namespace tables {

void note_open(dev_t dev, ino_t ino, bool exclusive);
void note_closed(dev_t dev, ino_t ino, bool exclusive);

// Whether an open of this process holds the file in a mode that an open
// asking for `exclusive` conflicts with: any open, for an exclusive one; an
// exclusive one, for a shared one.
bool conflicts_with_own_open(dev_t dev, ino_t ino, bool exclusive);

}  // namespace tables
