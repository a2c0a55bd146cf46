#include "platform/tables/table_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/tables/dbf/header.h"
#include "platform/tables/dbf/table.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/index_group.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/work_areas.h"
#include "runtime/ascii_case.h"
#include "runtime/folders.h"

namespace tables {

namespace {

// Walks every entry of the open order f over the table of area: each names
// a record of the table and follows the one before it. A walk that goes
// round a page reached from two places is ended by the order itself, as
// Corruption (last_error()). The record count is read again under the
// index's read lock before an entry past it is called damage: another
// register's append writes its record before its keys. seen gets, for each
// of the records counted when the walk began, whether an entry named it.
Status walk(WorkArea& area, ntx::NtxFile& f, std::vector<bool>& seen) {
  const std::string name = dbf::base_name(f.path());
  bool met = false;
  std::string last_key;
  uint32_t last_recno = 0;
  uint32_t count = area.table().record_count();
  seen.assign(count + 1, false);
  // Whether entry (key, recno) comes before the entry (k, r) met before it.
  auto before = [descending = f.descending()](std::string_view key, uint32_t recno, std::string_view k, uint32_t r) {
    const int c = key.compare(k);
    return descending ? c > 0 || (c == 0 && recno > r) : c < 0 || (c == 0 && recno < r);
  };
  Status found;
  f.for_each_run([&](const ntx::EntryRun& run) {
    for (int i = 0; i < run.count; ++i) {
      const uint32_t recno = run.recno(i);
      if (recno < seen.size()) seen[recno] = true;
      if (recno < 1 || recno > count) {
        found = f.under_read_lock([&] { count = area.table().record_count(); });
        if (found.ok() && (recno < 1 || recno > count))
          found = Status::corruption(name, CauseId::EntryPastRecordCount, {{"recno", recno}, {"count", count}});
        if (!found.ok()) return false;
      }
      const bool out_of_order = i > 0 ? !run.ordered && before(run.key(i), recno, run.key(i - 1), run.recno(i - 1))
                                      : met && before(run.key(i), recno, last_key, last_recno);
      if (out_of_order) {
        found = Status::corruption(name, CauseId::EntriesOutOfOrder);
        return false;
      }
    }
    met = true;
    last_key.assign(run.key(run.count - 1));
    last_recno = run.recno(run.count - 1);
    return true;
  });
  return found.ok() ? f.last_error() : found;
}

// Whether record recno, which the walk of f met no entry of, has none: its
// entry is sought by its key, and the answer taken only when the index did
// not change between that look and the record's read under the index's
// read lock, and no other open held the record. A record another open
// holds is being written (an append in flight holds its new record until
// its keys are in): no gap. The index changing under every look leaves it
// undecided: no gap either, so a busy index is never built again on a
// guess.
Status has_no_entry(WorkArea& area, ntx::NtxFile& f, uint32_t recno, bool& missing) {
  missing = false;
  std::string record;
  for (int look = 0; look < 3; ++look) {
    if (area.table().record_held_elsewhere(recno)) return Status();
    if (Status st = area.table().read_record(recno, record); !st.ok()) return st;
    const std::string key = f.expr().eval(record, recno);
    if (f.seek_entry(key, recno) || !f.last_error().ok()) return f.last_error();
    bool settled = false;
    Status read;
    Status locked = f.under_read_lock([&] {
      if (f.changed_elsewhere()) return;
      std::string again;
      read = area.table().read_record(recno, again);
      settled = read.ok() && again == record && !area.table().record_held_elsewhere(recno);
    });
    if (!locked.ok()) return locked;
    if (!read.ok()) return read;
    if (settled) {
      missing = true;
      return Status();
    }
  }
  return Status();
}

// Whether some record the walk counted has no entry in f (another program
// appended rows without the index); a unique index keeps one entry per key
// and is not asked.
Status lacks_records(WorkArea& area, ntx::NtxFile& f, const std::vector<bool>& seen, bool& lacks) {
  lacks = false;
  if (f.unique()) return Status();
  for (uint32_t recno = 1; recno < seen.size(); ++recno) {
    if (seen[recno]) continue;
    if (Status st = has_no_entry(area, f, recno, lacks); !st.ok() || lacks) return st;
  }
  return Status();
}

// The key expression the header of the index at path holds; false when
// there is no NTX header to read it from (opening the index tells what is
// wrong). Only a regular file is read, and the open never waits for a
// writer.
bool stored_key(const std::string& path, std::string& out) {
  bool not_a_file = false;
  const int fd = open_regular(path, O_RDONLY, not_a_file);
  if (fd < 0) return false;
  char header[ntx::format::kPageSize];
  const bool read = read_at(fd, header, sizeof header, 0);
  ::close(fd);
  if (!read || ntx::format::get16(header + ntx::format::kOffSignature) != ntx::format::kSignature) return false;
  const char* expr = header + ntx::format::kOffExpr;
  const size_t length = ::strnlen(expr, ntx::format::kExprBytes);
  if (length == ntx::format::kExprBytes) return false;  // no end: not a header
  out.assign(expr, length);
  return true;
}

// A key expression as it compares: without blanks, in capitals.
std::string comparable_key(std::string_view key) {
  std::string out;
  for (char c : key)
    if (c != ' ' && c != '\t') out += rt::upper_ascii(c);
  return out;
}

}  // namespace

Status fields_fit(const dbf::Table& table, const std::vector<FieldInfo>& needed) {
  // A type as the message shows it: a number's width and decimals with it.
  auto shown = [](char type, int width, int decimals) {
    std::string out(1, type);
    if (dbf::is_number_type(type)) out += " " + std::to_string(width) + "." + std::to_string(decimals);
    return out;
  };
  for (const FieldInfo& want : needed) {
    const int i = table.field_index(want.name);
    if (i < 0) return Status::corruption(table.name(), CauseId::NoField, {{"field", want.name}});
    const dbf::Field& have = table.fields()[static_cast<size_t>(i)];
    const bool number = dbf::is_number_type(want.type);
    const bool same_kind = number ? dbf::is_number_type(have.type) : have.type == want.type;
    if (same_kind && (!number || have.decimals >= want.decimals)) continue;
    return Status::corruption(table.name(), CauseId::FieldOfOtherType,
                              {{"field", have.name},
                               {"type", shown(have.type, have.width, have.decimals)},
                               {"wanted", shown(want.type, want.width, want.decimals)}});
  }
  return Status();
}

Status table_condition(std::string_view table_file, const std::vector<FieldInfo>& needed) {
  WorkArea area;
  Status st = area.open(table_path(table_file), "TABLECHECK", {.exclusive = false, .read_only = false});
  if (!area.used()) return st;
  // Fields of another layout are the cause, though its first record then
  // reads as damaged in this one (text where this layout keeps a number).
  if (Status fit = fields_fit(area.table(), needed); !fit.ok()) st = std::move(fit);
  st.also(area.close());
  return st;
}

bool of_another_layout(std::string_view table_file, const std::vector<FieldInfo>& needed) {
  WorkArea area;
  (void)area.open(table_path(table_file), "LAYOUTCHECK", {.exclusive = false, .read_only = true});
  const bool another = area.used() && !fields_fit(area.table(), needed).ok();
  (void)area.close();  // nothing was written through this open
  return another;
}

IndexState index_condition(std::string_view table_file, std::string_view index_file, std::string_view key) {
  const IndexState state = index_state(table_file, index_file);
  if (state != IndexState::Fits) return state;
  if (std::string held;
      !key.empty() && stored_key(index_path(index_file), held) && comparable_key(held) != comparable_key(key))
    return IndexState::OtherKey;
  WorkArea area;
  Status st = area.open(table_path(table_file), "INDEXCHECK", {.exclusive = false, .read_only = true});
  if (!st.ok()) return st.kind() == Status::Kind::Corruption ? IndexState::TableUnreadable : state;
  st = area.add_order(index_path(index_file));
  std::vector<bool> seen;
  if (st.ok()) st = walk(area, *area.order_file(1), seen);
  bool lacks = false;
  if (st.ok()) st = lacks_records(area, *area.order_file(1), seen, lacks);
  (void)area.close();
  if (st.ok() && lacks) return IndexState::Incomplete;
  if (st.ok() || st.kind() == Status::Kind::Locked) return IndexState::Fits;
  return st.kind() == Status::Kind::NotFound ? IndexState::Missing : IndexState::Unreadable;
}

bool saved_whole_elsewhere(std::string_view table_file, std::string_view index_file) {
  uint64_t generation = 0;
  return index_state(table_file, index_file) == IndexState::Rewritten &&
         dbf::read_generation(table_path(table_file), generation).ok() && generation == 0;
}

bool built_for_table_as_it_is(std::string_view table_file, std::string_view index_file) {
  uint64_t generation = 0;
  if (!dbf::read_generation(table_path(table_file), generation).ok() || generation == 0) return false;
  bool not_a_file = false;
  const int fd = open_regular(index_path(index_file), O_RDONLY, not_a_file);
  if (fd < 0) return false;
  char header[ntx::format::kPageSize];
  const bool read = read_at(fd, header, sizeof header, 0);
  ::close(fd);
  return read && ntx::format::table_generation(header) == generation;
}

std::vector<std::string> indexes_of(std::string_view table_file) {
  std::error_code ec;
  const std::filesystem::path table = std::filesystem::absolute(table_path(table_file), ec);
  uint64_t generation = 0;
  if (!dbf::read_generation(table.string(), generation).ok() || generation == 0) return {};
  const std::string stem = rt::upper_ascii(table.stem().string());
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(table.parent_path(), ec)) {
    const std::filesystem::path& p = entry.path();
    const std::string name = rt::upper_ascii(p.stem().string());
    if (!rt::equal_ignoring_case(p.extension().string(), ".NTX")) continue;
    if (!named_after(table.parent_path().string(), name, stem)) continue;
    if (built_for_table_as_it_is(table.string(), p.string()) &&
        ntx::ntx_fit(p.string(), generation) == ntx::IndexFit::Fits)
      out.push_back(p.string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Status mark_windows_1250(std::string_view table_file) {
  const std::string path = table_path(table_file);
  WorkArea area;  // holds the table alone while its mark is looked at and written
  if (Status st = area.open(path, "MARK", {.exclusive = true, .read_only = false}); !st.ok()) return st;
  Status st;
  bool not_a_file = false;
  int fd = open_regular(path, O_RDWR, not_a_file);
  char mark = 0;
  if (fd < 0 || !read_at(fd, &mark, 1, dbf::kCodePageOffset)) {
    st = Status::io_error(dbf::base_name(path), CauseId::CannotReadHeader);
  } else if (mark == 0) {
    const char windows_1250 = static_cast<char>(dbf::kWindows1250Mark);
    if (!write_at(fd, &windows_1250, 1, dbf::kCodePageOffset))
      st = Status::io_error(dbf::base_name(path), CauseId::CannotWriteHeader);
  }
  if (fd >= 0) ::close(fd);
  st.also(area.close());
  return st;
}

}  // namespace tables
