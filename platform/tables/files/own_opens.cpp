#include "platform/tables/files/own_opens.h"

#include <map>
#include <mutex>
#include <utility>

namespace tables {

namespace {

struct Opens {
  int shared = 0;
  int exclusive = 0;
};

struct Registry {
  std::mutex guard;
  std::map<std::pair<dev_t, ino_t>, Opens> files;
};

// Never destroyed: tables still open when the process ends are closed by
// the work areas' own destructors, which may run after this unit's.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

void note_open(dev_t dev, ino_t ino, bool exclusive) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.guard);
  Opens& o = r.files[{dev, ino}];
  ++(exclusive ? o.exclusive : o.shared);
}

void note_closed(dev_t dev, ino_t ino, bool exclusive) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.guard);
  auto found = r.files.find({dev, ino});
  if (found == r.files.end()) return;
  int& n = exclusive ? found->second.exclusive : found->second.shared;
  if (n > 0) --n;
  if (found->second.shared == 0 && found->second.exclusive == 0) r.files.erase(found);
}

bool conflicts_with_own_open(dev_t dev, ino_t ino, bool exclusive) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.guard);
  auto found = r.files.find({dev, ino});
  if (found == r.files.end()) return false;
  return found->second.exclusive > 0 || (exclusive && found->second.shared > 0);
}

}  // namespace tables
