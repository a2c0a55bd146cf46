/*
 * Gives a file a nonzero 64-bit identity from statx: its inode number, mixed with its birth time
 * when the file system reports one, or 0 when statx fails or reports no inode.
 */
#include "platform/tables/dbf/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tables::dbf {

namespace {

uint64_t identity_of(int dir, const char* path, int flags) {
  struct statx st {};
  if (::statx(dir, path, flags, STATX_INO | STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_INO)) return 0;
  uint64_t id = st.stx_ino;
  if (st.stx_mask & STATX_BTIME) {
    uint64_t born = static_cast<uint64_t>(st.stx_btime.tv_sec) * 1'000'000'000u + st.stx_btime.tv_nsec;
    id ^= born * 0x9E3779B97F4A7C15u;
  }
  // 0 means no identity, so a mix that comes out 0 is returned as 1.
  return id ? id : 1;
}

}  // namespace

// An empty path with AT_EMPTY_PATH makes statx describe the open file itself.
uint64_t file_identity(int fd) { return fd < 0 ? 0 : identity_of(fd, "", AT_EMPTY_PATH); }

uint64_t file_identity(const std::string& path) { return identity_of(AT_FDCWD, path.c_str(), 0); }

}  // namespace tables::dbf
