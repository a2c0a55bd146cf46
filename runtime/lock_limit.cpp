/*
 * Keeps the process-wide wait limit in one atomic, read and written relaxed because it is a single
 * independent number.
 */
#include "runtime/lock_limit.h"

#include <atomic>

namespace rt {

namespace {

std::atomic<int>& limit() {
  static std::atomic<int> ms{kDefaultLockLimitMs};
  return ms;
}

}  // namespace

int lock_limit_ms() { return limit().load(std::memory_order_relaxed); }

void set_lock_limit_ms(int ms) { limit().store(ms > 0 ? ms : kDefaultLockLimitMs, std::memory_order_relaxed); }

}  // namespace rt
