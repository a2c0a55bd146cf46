// Tests only: work run in a child of the test process, made by fork: a
// second register on the same files, a writer killed halfway, a process that
// holds a lock or a file while the test goes on. The child starts from the
// test's memory and open files as they are at the fork and never returns
// into the test: it ends with its work's result as exit status, or when a
// signal kills it. An object still holding a running child kills and reaps
// it, so no test leaves a process behind.
//
// How a child ended, as wait() and kill() give it: its exit status (0..255),
// minus the signal that ended it, or -1 when no child was started.
#pragma once

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace testkit {

class ForkedChild {
 public:
  // Starts work in a child; its result is the child's exit status.
  explicit ForkedChild(const std::function<int()>& work) {
    pid_ = ::fork();
    if (pid_ == 0) ::_exit(work());
  }
  ~ForkedChild() { kill(); }
  ForkedChild(ForkedChild&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)), ended_(other.ended_), how_(other.how_) {}
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;
  ForkedChild& operator=(ForkedChild&&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Whether it has not ended yet; an ended child is left for wait() to reap.
  bool running() const {
    if (pid_ <= 0 || ended_) return false;
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  // Waits for it to end: how it ended.
  int wait() {
    if (pid_ <= 0) return -1;
    if (!ended_) {
      int st = 0;
      while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
      }
      how_ = WIFSIGNALED(st) ? -WTERMSIG(st) : WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      ended_ = true;
    }
    return how_;
  }

  // Kills it (when still running) and waits: how it ended.
  int kill() {
    if (pid_ > 0 && !ended_) ::kill(pid_, SIGKILL);
    return wait();
  }

  // Lets it run for `time`, then kills it: how it ended.
  int kill_after(std::chrono::microseconds time) {
    std::this_thread::sleep_for(time);
    return kill();
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int how_ = -1;
};

// A word between a child and the test ("the lock is held", "stopped before
// the write", "you may end"): made before the fork, told on one side, heard
// on the other. One byte each time; the side that hears lets go of its own
// telling end, so that it hears "none" once the other side is gone.
class ChildWord {
 public:
  ChildWord() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~ChildWord() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  ChildWord(const ChildWord&) = delete;
  ChildWord& operator=(const ChildWord&) = delete;

  void tell(char word = '1') const { (void)!::write(fds_[1], &word, 1); }
  // After the fork: waits for the next word; false when none can come (the
  // other side ended without one).
  bool heard(char* word = nullptr) {
    if (fds_[1] >= 0) ::close(std::exchange(fds_[1], -1));
    char c = 0;
    if (::read(fds_[0], &c, 1) != 1) return false;
    if (word != nullptr) *word = c;
    return true;
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace testkit
