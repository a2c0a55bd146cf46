// Time shared between fpsim and a test: one small file, mapped by both, in
// which time passes only as the two of them say, so that a device busy for a
// minute or an answer late by 400 ms takes no time in a test and comes out
// the same however loaded the machine is.
//
// The simulator (fpsim --clock FILE) never sleeps: a pause of its (late,
// SYN gaps, split gaps) names the moment it ends and waits until the clock
// has got there. The test's side (fpsim_fixture.h: SharedLineClock, the
// serial line's clock) moves the clock on, and only while the register waits
// for bytes and none are on their way:
//   - to the end of a pause of the simulator, once the register has taken
//     every byte the simulator sent;
//   - to the end of the register's own wait, when nothing more can come by
//     itself: the simulator waits for input, it has taken every byte the
//     register sent, and the register every byte the simulator sent (read
//     or dropped).
// Both sides count the bytes they put on the line and take off it for this.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace fpsim {

struct SharedTimeBlock {
  std::atomic<int64_t> now_ms;       // the shared clock
  std::atomic<int64_t> sim_wake_ms;  // the end of the simulator's pause; -1 while it is not pausing
  std::atomic<int32_t> sim_waiting;  // 1 while the simulator waits for input, all it took handled
  std::atomic<int64_t> host_sent;    // bytes the register put on the line
  std::atomic<int64_t> sim_taken;    // bytes the simulator took off it
  std::atomic<int64_t> sim_sent;     // bytes the simulator put on the line
  std::atomic<int64_t> host_taken;   // bytes the register took off it (read or dropped)
};

class SharedTime {
 public:
  // A new file at `path` with the clock at its start (the test's side).
  static std::shared_ptr<SharedTime> create(const std::string& path);
  // The file another side made (the simulator's side); nullptr when it
  // cannot be mapped.
  static std::shared_ptr<SharedTime> open(const std::string& path);
  ~SharedTime();
  SharedTime(const SharedTime&) = delete;
  SharedTime& operator=(const SharedTime&) = delete;

  SharedTimeBlock& block() { return *block_; }
  const std::string& path() const { return path_; }

  // Moves the clock on to `ms` (never back).
  void advance_to(int64_t ms);

 private:
  SharedTime(SharedTimeBlock* block, std::string path) : block_(block), path_(std::move(path)) {}
  SharedTimeBlock* block_;
  std::string path_;
};

}  // namespace fpsim
