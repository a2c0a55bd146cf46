// Replaces a set of files of one folder together: afterwards every file is
// its new version, or every file is its old one, also when the process is
// killed at any point on the way.
//
//   1. begin(): the commit record (a hidden file beside the set) is made,
//      naming the set, and held (runtime/leftovers.h) while this object
//      lives; a run that finds it held knows the set is being replaced.
//   2. The caller writes each new version under staged_name(target), whole
//      and synced, beside the old file, which stays as it was.
//   3. commit(): the folder is synced and the record gets its last line
//      "commit", synced: the commit point. Then each staged file is renamed
//      over its target, the folder synced, and the record removed.
//   A run that ends before the commit point leaves the old set; the staged
//   files and the record are removed by this object's destructor, or, after
//   a kill, by settle().
//
// settle(record) puts right what a killed run left, and is called before
// the set is used (begin() calls it too): a committed record has its
// renames finished (a staged file that is gone was renamed already), an
// uncommitted one has its staged files removed; then the record goes. A
// record that a live run holds is left alone. With no record it costs one
// failed stat.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/status.h"

namespace rt {

// "dir/.NAME.new": where the new version of `target` is written.
std::string staged_name(const std::string& target);

// Finishes or discards an interrupted replacement (see above).
void settle(const std::string& record);

class ReplaceTogether {
 public:
  // `record`: the commit record's path; `targets`: the files of the set,
  // all in the record's folder.
  ReplaceTogether(std::string record, std::vector<std::string> targets);
  ~ReplaceTogether();
  ReplaceTogether(const ReplaceTogether&) = delete;
  ReplaceTogether& operator=(const ReplaceTogether&) = delete;

  // Settles what a killed run left and takes the record. Locked when a live
  // run holds it; IOError naming the record when it cannot be written.
  [[nodiscard]] Status begin();

  // REQUIRES: begun; every staged file complete and synced. After a
  // failure before the commit point the old set stays whole; a failure
  // after it (a rename refused) leaves the record for settle() to finish.
  [[nodiscard]] Status commit();

  // Test seam: called with each step's name ("made": the record created,
  // not held yet; "begun", "committed", "renamed N" for the N-th target,
  // "done"); a test kills its process there, or plays another run.
  std::function<void(std::string_view step)> on_step;

 private:
  void step(std::string_view name) const {
    if (on_step) on_step(name);
  }
  void discard();

  std::string record_;
  std::vector<std::string> targets_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace rt
