// Tests only: a settings file several registers share, set up as a shop
// does it: the file in a folder of its own, a symbolic link to it where the
// register looks for it.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "runtime/folders.h"

namespace testkit {

struct SharedFile {
  std::filesystem::path link;    // where the register looks
  std::filesystem::path target;  // the shared file
};

// Moves the file at `link` into `folder` (made when missing) and leaves a
// link to it in its place.
inline SharedFile share_through_link(const std::filesystem::path& link, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const SharedFile shared{link, folder / link.filename()};
  std::filesystem::rename(link, shared.target);
  std::filesystem::create_symlink(shared.target, link);
  return shared;
}

// A group this process may give a file other than its own: any as root,
// else one of its other groups; none when it has no other.
inline std::optional<gid_t> other_group() {
  if (::geteuid() == 0) return static_cast<gid_t>(::getegid() + 4242);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (gid_t g : groups)
    if (g != ::getegid()) return g;
  return std::nullopt;
}

// Makes the symbolic link at `link` count as another user's for this
// process while the object lives, as one a second member of the group
// would put in a folder they share: as root the link is given to another
// user; otherwise this process takes another id for its running user
// (rt::set_running_user), so that its own links are another's.
class AnotherUsersLink {
 public:
  explicit AnotherUsersLink(const std::filesystem::path& link) {
    const uid_t other = ::geteuid() + 4242;
    if (::geteuid() == 0)
      given_ = ::lchown(link.c_str(), other, static_cast<gid_t>(-1)) == 0;
    else
      rt::set_running_user(other);
  }
  ~AnotherUsersLink() { rt::set_running_user(std::nullopt); }
  AnotherUsersLink(const AnotherUsersLink&) = delete;
  AnotherUsersLink& operator=(const AnotherUsersLink&) = delete;
  // As root: whether the link was given to the other user.
  bool given() const { return given_; }

 private:
  bool given_ = false;
};

// The file's mode bits and group.
struct Owner {
  mode_t mode = 0;
  gid_t group = 0;
  friend bool operator==(const Owner&, const Owner&) = default;
  friend void PrintTo(const Owner& o, std::ostream* os) {
    *os << "mode " << std::oct << o.mode << std::dec << " group " << o.group;
  }
};
inline Owner owner_of(const std::filesystem::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return {st.st_mode & 07777, st.st_gid};
}

}  // namespace testkit
