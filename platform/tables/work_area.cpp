/*
 * Holds the process-wide SET DELETED flag and two listeners, and the part of WorkArea that opens
 * and closes a table, reads fields and starts a change. The rows-taken-in listener also keeps
 * every report until take_rows_taken_in collects it. open resets every piece of position and write
 * state, goes to the top and then reports any rows the table took in. Field writes pass through
 * change_field, which calls begin_change once per record. In a shared open, begin_change locks the
 * record, puts back an interrupted update and reads the record fresh. get and get_exact refuse,
 * through value_held, a number field whose bytes hold no number.
 */
#include "platform/tables/work_area.h"

#include <utility>

#include "platform/tables/work_area_checks.h"
#include "runtime/errors.h"

namespace tables {

namespace {

// On by default: the package's programs delete a record by marking it and
// pack later, and read as if the marked records were gone.
bool g_deleted_hidden = true;

}  // namespace

// A plain global, read by every area; SeeDeleted saves it and puts it back around a scope.
void set_deleted(bool on) { g_deleted_hidden = on; }
bool deleted_hidden() { return g_deleted_hidden; }

namespace {

// A function-local static, so the listener is built on first use, whatever order the statics of
// other files start in.
IndexRebuildListener& rebuild_listener() {
  static IndexRebuildListener listener;
  return listener;
}

}  // namespace

// The swap hands back the old listener, so a caller can install its own for a scope and put the
// old one back after.
IndexRebuildListener set_index_rebuild_listener(IndexRebuildListener listener) {
  std::swap(rebuild_listener(), listener);
  return listener;
}

// An empty std::function is skipped, since calling one would throw std::bad_function_call.
void tell_index_rebuild(const IndexRebuild& rebuild) {
  if (rebuild_listener()) rebuild_listener()(rebuild);
}

namespace {

RowsTakenInListener& taken_in_listener() {
  static RowsTakenInListener listener;
  return listener;
}

std::vector<RowsTakenIn>& taken_in_told() {
  static std::vector<RowsTakenIn> told;
  return told;
}

}  // namespace

RowsTakenInListener set_rows_taken_in_listener(RowsTakenInListener listener) {
  std::swap(taken_in_listener(), listener);
  return listener;
}

// The report is kept before the listener hears it, so it is still there for take_rows_taken_in
// when no listener is installed.
void tell_rows_taken_in(const RowsTakenIn& taken) {
  taken_in_told().push_back(taken);
  if (taken_in_listener()) taken_in_listener()(taken);
}

// std::exchange returns the list and leaves an empty one, so a second call right after gets
// nothing.
std::vector<RowsTakenIn> take_rows_taken_in() { return std::exchange(taken_in_told(), {}); }

// The owner closes first and acts on the result; here nobody is left to tell.
WorkArea::~WorkArea() { (void)close(); }

// Without a table there is no name to give; otherwise the refusal names the table that was opened
// read-only.
Status WorkArea::not_writable() const {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  return Status::invalid(table_.name(), CauseId::OpenedReadOnly);
}

// A failed table open returns before any of the area's state is touched.
Status WorkArea::open(const std::string& path, const std::string& alias, dbf::OpenMode mode) {
  if (Status st = table_.open(path, mode); !st.ok()) return st;
  alias_ = alias;
  number_fields_.clear();
  for (size_t i = 0; i < fields().size(); ++i)
    if (dbf::is_number_type(fields()[i].type)) number_fields_.push_back(static_cast<int>(i));
  forget_numbers_checked();
  orders_.clear();
  order_ = 0;
  dirty_ = pending_append_ = blank_appended_ = false;
  found_ = false;
  locate_cond_ = nullptr;
  // At the top by the count the open has just read: read again, it could
  // only tell of an append made in these few microseconds.
  Status st = to_top(true);
  // first is the number of the first record taken in; for example, a count of 42 after taking in 2
  // rows gives 41. The report is made even when to_top failed, and to_top's status is still
  // returned.
  if (table_.rows_taken_in() > 0 || !table_.settled_copy().empty())
    tell_rows_taken_in({.table = table_.path(),
                        .rows = table_.rows_taken_in(),
                        .first = table_.known_count() - table_.rows_taken_in() + 1,
                        .copy = table_.settled_copy()});
  return st;
}

// A flush failure outranks a close failure, and the area is cleared either way; eof_ is set so the
// empty area stands at the phantom record.
Status WorkArea::close() {
  Status st;
  if (used()) st = flush();
  orders_.clear();
  if (Status closed = table_.close(); st.ok()) st = closed;
  journal_.close();
  alias_.clear();
  order_ = 0;
  recno_ = 0;
  buffer_.clear();
  original_.clear();
  forget_numbers_checked();
  dirty_ = pending_append_ = record_locked_ = blank_appended_ = false;
  eof_ = true;
  bof_ = found_ = false;
  locate_cond_ = nullptr;
  return st;
}

// A bad index or a field that is not a number counts as holding a value; only a number field whose
// bytes read as NoNumber gives a corruption.
Status WorkArea::value_held(int index) const {
  if (!used() || index < 0 || index >= static_cast<int>(fields().size())) return Status();
  const dbf::Field& f = fields()[static_cast<size_t>(index)];
  if (!dbf::is_number_type(f.type)) return Status();
  const std::string_view bytes =
      std::string_view(buffer_).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
  if (dbf::number_bytes(bytes) != dbf::NumberBytes::NoNumber) return Status();
  return Status::corruption(table_.name(), CauseId::FieldValueHoldsNoNumber,
                            {{"recno", recno_}, {"field", f.name}, {"value", std::string(bytes)}});
}

void WorkArea::refuse_no_number(int index) const {
  Status held = value_held(index);
  if (held.ok()) return;
  rt::Error e;
  e.operation = "FIELDGET";
  e.description = held.message();
  e.cause = held.said();
  rt::raise_error(std::move(e));
}

// A bad index gives NIL before the number check runs.
rt::Value WorkArea::get(int index) const {
  if (!used() || index < 0 || index >= static_cast<int>(fields().size())) return rt::Value();
  refuse_no_number(index);
  return dbf::read_value(fields()[static_cast<size_t>(index)], buffer_);
}

std::string_view WorkArea::text_bytes(int index) const {
  if (!used() || index < 0 || index >= static_cast<int>(fields().size())) return {};
  const dbf::Field& f = fields()[static_cast<size_t>(index)];
  if (dbf::is_number_type(f.type) || f.type == 'D' || f.type == 'L') return {};
  return std::string_view(buffer_).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
}

rt::Exact WorkArea::get_exact(int index) const {
  if (!used() || index < 0 || index >= static_cast<int>(fields().size())) return rt::Exact();
  const dbf::Field& f = fields()[static_cast<size_t>(index)];
  // Other field types return the default Exact without being checked.
  if (!dbf::is_number_type(f.type)) return rt::Exact();
  refuse_no_number(index);
  return dbf::parse_exact(
      std::string_view(buffer_).substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width)));
}

Status WorkArea::put(int index, const rt::Value& v) {
  return change_field(index, [&](const dbf::Field& f) { return dbf::write_value(f, v, buffer_); });
}

Status WorkArea::put(int index, const rt::Exact& v) {
  return change_field(index, [&](const dbf::Field& f) { return dbf::write_exact(f, v, buffer_); });
}

// Checks run in this order: writable, field in range (reported 1-based, so index 4 is number 5),
// not at the phantom record, then the change started. dirty_ is set only after a write succeeds.
Status WorkArea::change_field(int index, const std::function<Status(const dbf::Field&)>& write) {
  if (Status st = writable(); !st.ok()) return st;
  if (index < 0 || index >= static_cast<int>(fields().size()))
    return Status::invalid(table_.name(), CauseId::NoFieldNumber, {{"number", index + 1}});
  if (eof_) return Status::invalid(table_.name(), CauseId::AtEndOfFile);
  if (Status st = dirty_ ? Status() : begin_change(); !st.ok()) return st;
  Status st = write(fields()[static_cast<size_t>(index)]);
  if (!st.ok()) return Status::named(Status::Kind::InvalidArgument, table_.name(), st);
  dirty_ = true;
  return st;
}

Status WorkArea::put_record(std::string_view rec) {
  if (Status st = writable(); !st.ok()) return st;
  if (eof_) return Status::invalid(table_.name(), CauseId::AtEndOfFile);
  if (Status st = begin_change(); !st.ok()) return st;
  buffer_.assign(rec.data(), rec.size());
  dirty_ = true;
  return Status();
}

// Before the first change of the current record: in a shared open, lock it
// and take it fresh from the file.
Status WorkArea::begin_change() {
  check_cursor(eof_, recno_, table_, pending_append_);
  if (dirty_) return Status();
  // Locking before the re-read keeps another writer from changing the record between the two.
  if (!table_.exclusive() && !record_locked_) {
    if (Status st = table_.lock_record(recno_); !st.ok()) return st;
    record_locked_ = true;
    // A writer that died inside an update of this record left its bytes
    // half way to its keys: they go back before the record is read.
    for (auto& f : orders_) {
      // One put-back serves every order, since the table has a single journal; its result is
      // ignored and the read still runs.
      if (!f->interrupted_now()) continue;
      (void)put_back_update();
      break;
    }
    // A failed read gives up the lock, so a change that never started does not keep the record
    // locked.
    if (Status st = table_.read_record(recno_, buffer_); !st.ok()) {
      release_record();
      return st;
    }
  }
  original_ = buffer_;
  return Status();
}

void WorkArea::release_record() {
  if (!record_locked_) return;
  table_.unlock_record(recno_);
  record_locked_ = false;
}

// An exclusive APPEND BLANK that is not yet written is counted here: 40 records plus one pending
// gives 41.
uint32_t WorkArea::reccount() { return used() ? table_.record_count() + (pending_append_ ? 1 : 0) : 0; }

std::vector<ntx::KeyField> WorkArea::key_fields() const {
  std::vector<ntx::KeyField> out;
  for (const dbf::Field& f : fields()) out.push_back({f.name, f.type, f.width, f.decimals, f.offset});
  return out;
}

ntx::NtxOpenOptions WorkArea::order_options() const {
  ntx::NtxOpenOptions o;
  o.exclusive = table_.exclusive();
  o.read_only = table_.read_only();
  o.table_generation = table_.generation();
  return o;
}

// Orders are numbered from 1; 0 (natural order) and out-of-range numbers give nullptr.
ntx::NtxFile* WorkArea::order_file(int n) {
  if (n < 1 || n > order_count()) return nullptr;
  return orders_[static_cast<size_t>(n - 1)].get();
}

}  // namespace tables
