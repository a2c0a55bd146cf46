#include "platform/tables/dbf/table_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/tables/dbf/header.h"
#include "platform/tables/dbf/rewrite_in_place.h"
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
  // A table others reach through its other names gets the new content in
  // the file itself: a new file renamed over this name would part them.
  if (guard_fd_ >= 0) shared_ = shared_name(path, guard_fd_);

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
  if (shared_.kind != SharedName::Kind::None) return finish_in_place();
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

// The temporary file, complete, is the new content of the file at path,
// which is written in place (rewrite_in_place.h) and keeps its names; the
// temporary goes either way. Nothing the caller kept is copied again: what
// a plain file's replacement gives up, this gives up too.
Status TableWriter::finish_in_place() {
  reach("in place");
  InPlace done;
  Status st = replace_in_place(guard_fd_, path_, name_, fd_, done);
  abandon();
  if (!st.ok()) return done.committed ? st : not_changed_in_place(name_, shared_, st);
  finished_ = true;
  generation_ = done.generation;
  ::close(guard_fd_);
  guard_fd_ = -1;
  return Status();
}

int TableWriter::take_fd() {
  if (!finished_ || shared_.kind != SharedName::Kind::None) return -1;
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

Status replace_table(const std::string& from, const std::string& to) {
  const std::string name = base_name(to);
  bool not_a_file = false;
  const int guard = open_regular(to, O_RDWR, not_a_file);
  if (guard < 0 && !not_a_file && errno != ENOENT)
    return Status::io_error(name, CauseId::CannotOpenReplace, {{"cause", system_reason()}});
  // Nothing to write into at that name: the new file takes it.
  if (guard < 0) return rt::replace_file(from, to);
  Status st;
  SharedName how;
  if (!try_lock(guard, kShareLockOffset, 1, LockMode::Write))
    st = Status::locked(name, CauseId::InUseNotReplaced);
  else
    how = shared_name(to, guard);
  if (st.ok() && how.kind == SharedName::Kind::None) st = rt::replace_file(from, to);
  if (st.ok() && how.kind != SharedName::Kind::None) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    InPlace done;
    st = source < 0 ? Status::io_error(base_name(from), CauseId::CannotOpen, {{"cause", system_reason()}})
                    : replace_in_place(guard, to, name, source, done);
    if (source >= 0) ::close(source);
    if (!st.ok() && !done.committed) st = not_changed_in_place(name, how, st);
    if (st.ok()) ::unlink(from.c_str());
  }
  ::close(guard);
  return st;
}

}  // namespace tables::dbf
