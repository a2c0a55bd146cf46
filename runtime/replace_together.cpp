#include "runtime/replace_together.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "runtime/folders.h"
#include "runtime/leftovers.h"

namespace rt {
namespace {

constexpr std::string_view kCommitLine = "commit";

Status failed(const std::string& file, int err) { return Status::io_error(file + ": " + std::strerror(err)); }

bool sync_folder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const bool ok = ::fsync(dir) == 0;
  ::close(dir);
  return ok;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The record's targets (one full path a line), and whether its last line
// is the commit line.
std::vector<std::string> read_record(const std::string& record, bool& committed) {
  std::string bytes;
  committed = false;
  std::vector<std::string> targets;
  if (!read_file(record, bytes).ok()) return targets;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) break;  // a line without its end was cut short
    if (line == kCommitLine) {
      committed = true;
      break;
    }
    targets.push_back(line);
  }
  return targets;
}

// Committed: renames every staged file that is still there over its target,
// then removes the record. Not committed: removes the record first (so that
// no later settle can take a half-removed set for a committed one), then
// the staged files.
void finish(const std::string& record, const std::vector<std::string>& targets, bool committed) {
  if (!committed) ::unlink(record.c_str());
  for (const std::string& target : targets) {
    const std::string staged = staged_name(target);
    if (committed)
      ::rename(staged.c_str(), target.c_str());
    else
      ::unlink(staged.c_str());
  }
  sync_folder(folder_of(record));
  if (committed) ::unlink(record.c_str());
}

}  // namespace

std::string staged_name(const std::string& target) {
  const std::string folder = folder_of(target);
  const size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "/." + name + ".new";
}

void settle(const std::string& record) {
  // Never waits: a FIFO or a device at the record's name is opened at once
  // and read as no record.
  int fd = ::open(record.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  if (hold(fd)) {
    bool committed = false;
    const std::vector<std::string> targets = read_record(record, committed);
    finish(record, targets, committed);
  }
  ::close(fd);
}

ReplaceTogether::ReplaceTogether(std::string record, std::vector<std::string> targets)
    : record_(std::move(record)), targets_(std::move(targets)) {}

ReplaceTogether::~ReplaceTogether() {
  if (fd_ >= 0 && !committed_) discard();
  if (fd_ >= 0) ::close(fd_);
}

void ReplaceTogether::discard() { finish(record_, targets_, false); }

Status ReplaceTogether::begin() {
  settle(record_);
  fd_ = ::open(record_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0 && errno == EEXIST) return Status::locked(record_ + ": the set is being replaced by another run");
  if (fd_ < 0) return failed(record_, errno);
  step("made");
  struct stat st {};
  // Another run's settle may have taken the fresh record for a leftover.
  if (!hold(fd_) || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
    ::close(fd_);
    fd_ = -1;
    return Status::locked(record_ + ": the set is being replaced by another run");
  }
  std::string lines;
  for (const std::string& target : targets_) lines += target + "\n";
  // Staged files of this set left by anything else are stale.
  for (const std::string& target : targets_) ::unlink(staged_name(target).c_str());
  if (!write_all(fd_, lines) || ::fdatasync(fd_) != 0) {
    const int err = errno;
    discard();
    return failed(record_, err);
  }
  step("begun");
  return Status();
}

Status ReplaceTogether::commit() {
  const std::string folder = folder_of(record_);
  if (!sync_folder(folder)) return failed(folder, errno);
  const std::string line = std::string(kCommitLine) + "\n";
  // A line cut short is no commit line; a whole one that failed to sync is
  // undone by the destructor, which removes the record before anything else.
  if (!write_all(fd_, line) || ::fdatasync(fd_) != 0) return failed(record_, errno);
  committed_ = true;
  step("committed");
  for (size_t i = 0; i < targets_.size(); ++i) {
    const std::string staged = staged_name(targets_[i]);
    if (::rename(staged.c_str(), targets_[i].c_str()) != 0)
      return failed(targets_[i], errno);  // the record stays: settle() finishes
    step("renamed " + std::to_string(i + 1));
  }
  if (!sync_folder(folder)) return failed(folder, errno);
  ::unlink(record_.c_str());
  step("done");
  return Status();
}

}  // namespace rt
