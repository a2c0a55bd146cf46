// Tests only: an operation killed at each of its changes in turn. The work
// runs in a child (forked_child.h) that the table engine's write point
// (platform/tables/files/file_io.h: every write, cut and rename of a table
// or index file) kills at its N-th change, so a test can go through every
// change of an operation, one run each, and look at what each kill left.
#pragma once

#include <signal.h>
#include <sys/mman.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/tables/files/file_io.h"
#include "testing/forked_child.h"

namespace testkit {

class WriteKills {
 public:
  WriteKills() {
    void* shared = ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error("no shared page for the count of changes");
    changes_ = static_cast<int*>(shared);
  }
  ~WriteKills() { ::munmap(changes_, sizeof(int)); }
  WriteKills(const WriteKills&) = delete;
  WriteKills& operator=(const WriteKills&) = delete;

  // Runs work in a child killed at its `kill_at`-th change (0: never); how
  // the child ended (its exit status, work's result, or -SIGKILL; 99 when
  // work threw, which never goes on into the test's copy in the child).
  int run(const std::function<int()>& work, int kill_at) {
    *changes_ = 0;
    ForkedChild child([&] {
      tables::set_write_hook([this, kill_at](std::string_view) {
        if (++*changes_ == kill_at) ::raise(SIGKILL);
        return tables::WriteFate::Proceed;
      });
      try {
        return work();
      } catch (...) {
        return kThrew;
      }
    });
    return child.wait();
  }
  static constexpr int kThrew = 99;

  // The changes the last run made (or reached, when it was killed).
  int changes() const { return *changes_; }

 private:
  int* changes_ = nullptr;
};

// Puts bytes into the file at path itself, not into a new file in its
// place, so that every name of the file (a link to it, its other names)
// keeps leading to it.
inline void put_in_place(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) throw std::runtime_error("cannot open " + path);
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!whole) throw std::runtime_error("cannot write " + path);
  std::filesystem::resize_file(path, bytes.size());
}

}  // namespace testkit
