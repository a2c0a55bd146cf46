#include "platform/tables/files/file_io.h"

#include <utility>

namespace tables {

namespace {

WriteHook& hook() {
  static WriteHook h;
  return h;
}

}  // namespace

void set_write_hook(WriteHook h) { hook() = std::move(h); }

bool write_point(std::string_view what) {
  WriteHook& h = hook();
  if (!h || h(what) == WriteFate::Proceed) return true;
  errno = EIO;
  return false;
}

}  // namespace tables
