#include "platform/tables/dbf/table_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/tables/dbf/header.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "runtime/folder_listing.h"
#include "runtime/folders.h"
#include "runtime/leftovers.h"

namespace tables::dbf {

namespace {

constexpr size_t kBlock = 1 << 20;

std::function<void(std::string_view)>& crash_hook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void reach(std::string_view stage) {
  if (crash_hook()) crash_hook()(stage);
}

std::string system_reason() { return std::strerror(errno); }

}  // namespace

void set_writer_crash_hook(std::function<void(std::string_view stage)> hook) { crash_hook() = std::move(hook); }

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TableWriter::~TableWriter() {
  if (!finished_) abandon();
  if (fd_ >= 0) ::close(fd_);
  if (guard_fd_ >= 0) ::close(guard_fd_);
}

void TableWriter::abandon() {
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
  tmp_.clear();
}

Status TableWriter::begin(const std::string& path, std::string header, uint32_t record_length, bool guard_existing) {
  path_ = path;
  name_ = base_name(path);
  header_ = std::move(header);
  generation_ = new_generation();
  header_.replace(kGenerationOffset, 8, generation_bytes(generation_));
  record_length_ = record_length;

  struct stat st {};
  // Only a regular file can be a table some open holds; anything else at
  // the name (a FIFO, a device, a link to one) is replaced unopened.
  bool exists = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (exists && guard_existing) {
    bool not_a_file = false;
    guard_fd_ = open_regular(path, O_RDWR, not_a_file);
    if (not_a_file) exists = false;
    if (guard_fd_ < 0 && !not_a_file)
      return Status::io_error(name_, CauseId::CannotOpenReplace, {{"cause", system_reason()}});
  }
  if (guard_fd_ >= 0 && !try_lock(guard_fd_, kShareLockOffset, 1, LockMode::Write))
    return Status::locked(name_, CauseId::InUseNotReplaced);

  if (Status st = create_temporary(path); !st.ok()) return st;
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) return Status::io_error(name_ + ": " + system_reason());
  buffer_ = header_;
  buffer_.reserve(kBlock + record_length_);
  return Status();
}

// The temporary file, locked until the writer is done (by the byte of the
// exclusive share lock the new table keeps): a temporary file nobody holds
// was left by a writer that died (rt::remove_abandoned_temporaries_of).
// Another program's sweep may come between the creation and the lock and
// take the new file for such a one; then it is made again.
Status TableWriter::create_temporary(const std::string& path) {
  static_assert(kShareLockOffset == rt::kHoldOffset, "a sweep must know a writer's temporary file for held");
  std::string name;
  fd_ = rt::create_temporary(path, name, [] { reach("temporary made"); });
  if (fd_ < 0) return Status::io_error(name_, CauseId::CannotCreateFileInFolder, {{"cause", system_reason()}});
  tmp_ = std::move(name);
  return Status();
}

Status TableWriter::flush_buffer() {
  if (!tables::write_at(fd_, buffer_.data(), buffer_.size(), written_))
    return Status::io_error(name_, CauseId::WriteFailed, {{"cause", system_reason()}});
  written_ += buffer_.size();
  buffer_.clear();
  return Status();
}

Status TableWriter::add(std::string_view record) {
  buffer_.append(record.data(), record.size());
  ++count_;
  if (buffer_.size() >= kBlock) {
    if (Status st = flush_buffer(); !st.ok()) return st;
    reach("writing");
  }
  return Status();
}

Status TableWriter::finish() {
  buffer_.push_back(kFileEnd);
  if (Status st = flush_buffer(); !st.ok()) return st;
  reach("writing");
  std::string count = count_and_date(count_, update_date());
  if (!tables::write_at(fd_, count.data(), count.size(), 1))
    return Status::io_error(name_, CauseId::WriteFailed, {{"cause", system_reason()}});
  const bool durable = rt::syncs_to_disk(path_);
  if (durable && ::fdatasync(fd_) != 0) return Status::io_error(name_, CauseId::SyncFailed, {{"cause", system_reason()}});
  // The lock taken at the start, held across the rename, means no other open
  // gets in between.
  reach("renaming");
  if (!tables::rename_into_place(tmp_.c_str(), path_.c_str()))
    return Status::io_error(name_, CauseId::CannotRenameIntoPlace, {{"cause", system_reason()}});
  tmp_.clear();
  finished_ = true;
  rt::note_created(path_);
  reach("renamed");
  // The rename itself reaches the disk with the folder.
  int dir = durable ? ::open(rt::folder_of(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (guard_fd_ >= 0) {
    ::close(guard_fd_);
    guard_fd_ = -1;
  }
  return Status();
}

int TableWriter::take_fd() {
  if (!finished_) return -1;
  int fd = fd_;
  fd_ = -1;
  return fd;
}

Status write_empty_table(const std::string& path, std::string header, uint32_t record_length) {
  TableWriter w;
  Status st = w.begin(path, std::move(header), record_length, true);
  if (st.ok()) st = w.finish();
  return st;
}

}  // namespace tables::dbf
