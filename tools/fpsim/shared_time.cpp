/*
 * Maps the clock file shared by the two sides. create makes a new file, sizes it to one block and
 * sets the clock's start; open maps a file another side made, once it holds at least one block.
 * Both close the descriptor after mapping, since a shared mapping stays valid without it, and the
 * destructor unmaps. advance_to moves the clock only forward.
 */
#include "tools/fpsim/shared_time.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace fpsim {
namespace {

SharedTimeBlock* map_block(int fd) {
  void* p = mmap(nullptr, sizeof(SharedTimeBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<SharedTimeBlock*>(p);
}

}  // namespace

std::shared_ptr<SharedTime> SharedTime::create(const std::string& path) {
  // O_EXCL makes creation fail when the file already exists, so create never maps a file it did
  // not make.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  SharedTimeBlock* block = ftruncate(fd, sizeof(SharedTimeBlock)) == 0 ? map_block(fd) : nullptr;
  ::close(fd);
  if (block == nullptr) return nullptr;
  block->now_ms = 1'000'000;  // any start: the clock only ever measures spans
  block->sim_wake_ms = -1;
  return std::shared_ptr<SharedTime>(new SharedTime(block, path));
}

std::shared_ptr<SharedTime> SharedTime::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The offset of the end is the file's size; a shorter file would leave part of the mapped block
  // past its end.
  SharedTimeBlock* block = lseek(fd, 0, SEEK_END) >= static_cast<off_t>(sizeof(SharedTimeBlock)) ? map_block(fd) : nullptr;
  ::close(fd);
  if (block == nullptr) return nullptr;
  return std::shared_ptr<SharedTime>(new SharedTime(block, path));
}

SharedTime::~SharedTime() { munmap(block_, sizeof(SharedTimeBlock)); }

void SharedTime::advance_to(int64_t ms) {
  int64_t now = block_->now_ms.load();
  // On failure compare_exchange_weak reloads now, so the loop ends once the store succeeds or
  // another side has reached ms; with now 1000 and ms 1500 the clock becomes 1500, with now 2000
  // it stays.
  while (now < ms && !block_->now_ms.compare_exchange_weak(now, ms)) {
  }
}

}  // namespace fpsim
