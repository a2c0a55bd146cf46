// Writes a whole table file through a temporary file in the target's folder
// that is renamed into place at the end (table creation, PACK, COPY TO,
// TOTAL). Until the rename the old file stays as it was; a crash leaves at
// worst a temporary file ".NAME.tmpXXXXXX" beside it. A guarded existing
// table reached by a link, or of several names, is not replaced: the
// temporary's content is written into it in place (rewrite_in_place.h), so
// every name keeps leading to the one file.
//
// States: idle -> begun (temporary open, records buffered and written in
// large blocks) -> finished (renamed; the new file's descriptor holds the
// exclusive share lock until take_fd() hands it over or the writer goes).
// Destroying a begun writer removes its temporary file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/tables/dbf/rewrite_in_place.h"
#include "platform/tables/files/status.h"

namespace tables::dbf {

class TableWriter {
 public:
  TableWriter() = default;
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // Starts the new file for path. header is the complete header (from
  // build_header or an open table); the new file gets a generation of its
  // own, its record count is replaced at the end.
  // With guard_existing, an existing file at path is opened and its
  // exclusive share lock taken first, so a table that some open holds is
  // never replaced (Locked); the lock is kept until the writer is done.
  Status begin(const std::string& path, std::string header, uint32_t record_length, bool guard_existing);

  // REQUIRES: begun; record is record_length bytes, deletion flag first.
  Status add(std::string_view record);

  // Writes the record count and the end mark, syncs (not below the scratch
  // folder: runtime/folders.h), takes the exclusive share lock on the new
  // file and renames it over path. A shared existing table (see above) gets
  // the content in place instead; where that cannot be done the status
  // names the link (or the file's names) and the table is as it was.
  Status finish();

  // After finish(): the new file's descriptor, still exclusive-locked; the
  // caller owns it from now on. -1 otherwise, and after a write in place.
  int take_fd();

  uint32_t count() const { return count_; }
  // The generation written into the new file's header.
  uint64_t generation() const { return generation_; }

 private:
  Status create_temporary(const std::string& path);
  Status finish_in_place();
  Status flush_buffer();
  void abandon();

  std::string path_, tmp_, name_;
  int fd_ = -1;
  int guard_fd_ = -1;
  SharedName shared_;  // how the guarded existing table is shared by name
  bool finished_ = false;
  std::string header_;
  uint32_t record_length_ = 0;
  uint32_t count_ = 0;
  uint64_t generation_ = 0;
  uint64_t written_ = 0;  // bytes in the temporary file so far
  std::string buffer_;
};

// Test seam: called with "writing" (part of the temporary file written),
// "in place" (temporary complete, before a write in place), "renaming"
// (temporary complete, before the rename) and "renamed" (the new
// file in place, before the caller writes what goes with it, such as the
// indexes). A test installs a hook that kills its own process there.
void set_writer_crash_hook(std::function<void(std::string_view stage)> hook);

// Creates an empty file at path; with a guard on an existing file as above.
Status write_empty_table(const std::string& path, std::string header, uint32_t record_length);

// Puts the whole table file `from` (same folder) in the place of the table
// at `to`, as rt::replace_file does: renamed over it, so that after a crash
// `to` is the old table or the new one, whole. A table at `to` that an open
// holds is not replaced (Locked). One reached by a link, or of several
// names, gets `from`'s content in the file itself instead (any layout:
// rewrite_in_place.h), safe against a kill as the rename is, and `from`
// goes; where that cannot be done the status names the link (or the
// file's names) and both files are as they were.
Status replace_table(const std::string& from, const std::string& to);

// The file name without its folder, for messages.
std::string base_name(const std::string& path);

}  // namespace tables::dbf
