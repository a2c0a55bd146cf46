// Byte-range locks that belong to one open of a file (Linux open-file-
// description locks, F_OFD_SETLK). Two opens of one file conflict whether
// they are in one process or in two, and closing the descriptor drops its
// locks. Lock offsets lie past any real file size, so they never stop a read
// or a write:
//
//   kShareLockOffset            one byte: a read lock for every shared open,
//                               a write lock for an exclusive one; so an
//                               exclusive open fails while any other open
//                               exists, and any open fails beside an
//                               exclusive one
//   kLockBase (1,000,000,000)   the header (append) lock of a table, and the
//                               lock other xBase programs take on an index
//   kLockBase + n               record n (as other xBase programs lock it)
#pragma once

#include <cstdint>
#include <string>

#include "platform/tables/files/status.h"

namespace tables {

constexpr int64_t kLockBase = 1000000000;
constexpr int64_t kShareLockOffset = 0x7FFFFFFE;

enum class LockMode { Read, Write };

// Takes the lock without waiting; false when another open holds a
// conflicting one (or the descriptor does not allow it).
[[nodiscard]] bool try_lock(int fd, int64_t offset, int64_t length, LockMode mode);

// Takes the lock, waiting up to timeout_ms for it; then Locked ("locked by
// another user"), with nothing of the request left held. The waiter tries
// again a few times for some microseconds, then sleeps until the holder lets
// go (the kernel's own queue of waiters) or the time is up; it uses no
// signal. The limit holds whatever the process has to spare: with no
// descriptor or thread for a waiting thread, the wait tries now and then. Safe from any thread; the lock belongs to the open (fd), as with
// try_lock.
Status wait_lock(int fd, int64_t offset, int64_t length, LockMode mode, int timeout_ms, const std::string& name);

void unlock(int fd, int64_t offset, int64_t length);

// For tests and benchmarks: how many lock requests of this process found
// the lock taken and had to wait for it.
uint64_t lock_waits();

// For tests and benchmarks: how many lock and unlock requests this process
// made of the kernel (a request interrupted and made again counts once).
uint64_t lock_calls();

// For benchmarks: how a wait waits. Blocking is the engine's; Trying is the
// wait by tries alone that it replaced, kept to be measured beside it.
enum class WaitStyle { Blocking, Trying };
void set_wait_style(WaitStyle style);

// For tests: how many requests this process left at their time limit are
// still waiting for their lock (at most four; see file_lock.cpp).
int left_lock_requests();

// Test seam: runs in a waiting thread as it takes a request, before it asks
// the kernel (nullptr removes it).
void set_before_blocking_hook(void (*hook)());

}  // namespace tables
