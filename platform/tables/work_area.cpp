#include "platform/tables/work_area.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/tables/dbf/table_writer.h"

namespace tables {

namespace {

bool g_deleted_hidden = false;
std::atomic<uint64_t> g_shared_write_sections{0};

}  // namespace

uint64_t shared_write_sections() { return g_shared_write_sections.load(std::memory_order_relaxed); }

void set_deleted(bool on) { g_deleted_hidden = on; }
bool deleted_hidden() { return g_deleted_hidden; }

namespace {

IndexRebuildListener& rebuild_listener() {
  static IndexRebuildListener listener;
  return listener;
}

}  // namespace

IndexRebuildListener set_index_rebuild_listener(IndexRebuildListener listener) {
  std::swap(rebuild_listener(), listener);
  return listener;
}

void tell_index_rebuild(const IndexRebuild& rebuild) {
  if (rebuild_listener()) rebuild_listener()(rebuild);
}

// The owner closes first and acts on the result; here nobody is left to tell.
WorkArea::~WorkArea() { (void)close(); }

std::string WorkArea::prefixed(const std::string& what) const { return table_.name() + ": " + what; }

Status WorkArea::not_writable() const {
  if (!used()) return Status::invalid("no table in use");
  return Status::invalid(prefixed("opened read-only"));
}

Status WorkArea::open(const std::string& path, const std::string& alias, dbf::OpenMode mode) {
  if (Status st = table_.open(path, mode); !st.ok()) return st;
  alias_ = alias;
  number_fields_.clear();
  for (size_t i = 0; i < fields().size(); ++i)
    if (fields()[i].type == 'N') number_fields_.push_back(static_cast<int>(i));
  forget_numbers_checked();
  orders_.clear();
  order_ = 0;
  dirty_ = pending_append_ = blank_appended_ = false;
  found_ = false;
  locate_cond_ = nullptr;
  return go_top();
}

Status WorkArea::close() {
  Status st;
  if (used()) st = flush();
  orders_.clear();
  if (Status closed = table_.close(); st.ok()) st = closed;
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

rt::Value WorkArea::get(int index) const {
  if (!used() || index < 0 || index >= static_cast<int>(fields().size())) return rt::Value();
  return dbf::read_value(fields()[static_cast<size_t>(index)], buffer_);
}

Status WorkArea::put(int index, const rt::Value& v) {
  if (Status st = writable(); !st.ok()) return st;
  if (index < 0 || index >= static_cast<int>(fields().size()))
    return Status::invalid(prefixed("no field number " + std::to_string(index + 1)));
  if (eof_) return Status::invalid(prefixed("no current record (end of file)"));
  if (Status st = dirty_ ? Status() : begin_change(); !st.ok()) return st;
  Status st = dbf::write_value(fields()[static_cast<size_t>(index)], v, buffer_);
  if (!st.ok()) return Status::invalid(prefixed(st.message()));
  dirty_ = true;
  return st;
}

Status WorkArea::put_record(std::string_view rec) {
  if (Status st = writable(); !st.ok()) return st;
  if (eof_) return Status::invalid(prefixed("no current record (end of file)"));
  if (Status st = begin_change(); !st.ok()) return st;
  buffer_.assign(rec.data(), rec.size());
  dirty_ = true;
  return Status();
}

// Before the first change of the current record: in a shared open, lock it
// and take it fresh from the file.
Status WorkArea::begin_change() {
  if (dirty_) return Status();
  if (!table_.exclusive() && !record_locked_) {
    if (Status st = table_.lock_record(recno_); !st.ok()) return st;
    record_locked_ = true;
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

ntx::NtxFile* WorkArea::order_file(int n) {
  if (n < 1 || n > order_count()) return nullptr;
  return orders_[static_cast<size_t>(n - 1)].get();
}

// ---- Position ----

Status WorkArea::load(uint32_t recno) {
  Status st = table_.read_record(recno, buffer_);
  if (st.ok()) st = check_numbers(buffer_, recno);
  if (!st.ok()) {
    to_phantom();
    return st;
  }
  recno_ = recno;
  eof_ = false;
  return st;
}

// A number field whose bytes are no number makes the record a damaged one:
// read as 0 (or as its leading digits) it would give a wrong value silently.
Status WorkArea::check_numbers(std::string_view record, uint32_t recno) {
  const bool remembered = table_.exclusive();
  if (remembered && recno < numbers_checked_.size() && numbers_checked_[recno]) return Status();
  for (int i : number_fields_) {
    const dbf::Field& f = fields()[static_cast<size_t>(i)];
    const std::string_view bytes =
        record.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
    if (!dbf::is_number_text(bytes))
      return Status::corruption(prefixed("record " + std::to_string(recno) + ", field " + f.name + ": \"" +
                                         std::string(bytes) + "\" is not a number"));
  }
  if (remembered) {
    if (recno >= numbers_checked_.size())
      numbers_checked_.resize(std::max<size_t>(recno + 1, table_.known_count() + 1));
    numbers_checked_[recno] = true;
  }
  return Status();
}

// Makes the record read into scratch_, number recno, the current one, once
// its number fields hold numbers; else the area stays where it was.
Status WorkArea::land(uint32_t recno) {
  if (Status st = check_numbers(scratch_, recno); !st.ok()) return st;
  buffer_.swap(scratch_);
  recno_ = recno;
  eof_ = false;
  return Status();
}

void WorkArea::to_phantom() {
  recno_ = table_.record_count() + 1;
  buffer_ = table_.blank_record();
  eof_ = true;
}

bool WorkArea::visible(std::string_view rec) const { return !g_deleted_hidden || rec[0] != '*'; }

Status WorkArea::go_to(uint32_t recno) {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  if (recno >= 1 && recno <= table_.record_count()) return load(recno);
  to_phantom();
  return Status();
}

// Reads the record that the entry under f's cursor names into scratch_. An
// entry past the table's end is damage, once the record count has been read
// again under the index's read lock: an append elsewhere has its record and
// count written by the time its keys can be seen there.
Status WorkArea::read_entry(ntx::NtxFile& f) {
  const uint32_t recno = f.recno();
  Status st = table_.read_record(recno, scratch_);
  if (st.kind() != Status::Kind::NotFound) return st;
  uint32_t count = 0;
  if (Status locked = f.under_read_lock([&] { count = table_.record_count(); }); !locked.ok()) return locked;
  if (recno >= 1 && recno <= count) return table_.read_record(recno, scratch_);
  return Status::corruption(dbf::base_name(f.path()) + ": an entry names record " + std::to_string(recno) +
                            ", past the end of " + table_.name() + " (" + std::to_string(count) +
                            " records); the index must be built again");
}

// Loads the first (top) or last visible record of the current order; any
// tells whether there was one. Without one the area is at the phantom record.
Status WorkArea::edge(bool top, bool& any) {
  any = false;
  if (order_ > 0) {
    ntx::NtxFile& f = *orders_[static_cast<size_t>(order_ - 1)];
    for (bool on = top ? f.first() : f.last(); on; on = top ? f.next() : f.prev()) {
      if (Status st = read_entry(f); !st.ok()) {
        to_phantom();
        return st;
      }
      if (!visible(scratch_)) continue;
      if (Status st = land(f.recno()); !st.ok()) {
        to_phantom();
        return st;
      }
      any = true;
      return Status();
    }
    to_phantom();
    return f.last_error();
  }
  uint32_t count = table_.record_count();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = top ? i + 1 : count - i;
    if (Status st = table_.read_record(n, scratch_); !st.ok()) return st;
    if (!visible(scratch_)) continue;
    if (Status st = land(n); !st.ok()) {
      to_phantom();
      return st;
    }
    any = true;
    return Status();
  }
  to_phantom();
  return Status();
}

Status WorkArea::go_top() {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  bool any = false;
  Status st = edge(true, any);
  if (!any) bof_ = true;
  return st;
}

Status WorkArea::go_bottom() {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  bool any = false;
  Status st = edge(false, any);
  if (!any) bof_ = true;
  return st;
}

// Puts the order's cursor on the current record's entry. exact says whether
// the entry is there; if not, the cursor is on the entry after it.
//
// A cursor that stands on the current record's entry stays there unless
// another program changed the index since: its key may differ from the
// record's only when the index no longer agrees with the table (another
// program changed the record without this index, or a crash came between a
// record and its keys). Seeking the record's key then would walk the same
// entries again or pass over some; the walk goes on from the entry instead,
// and stale says what is wrong (nothing while another open is still changing
// the record: its keys follow).
//
// The record's lock is asked before the index's version: a change holds the
// lock from its record write until its keys are in, and raises the version
// before letting go. Asked the other way round, a change finishing between
// the two questions would look like a broken index.
Status WorkArea::sync_cursor(ntx::NtxFile& f, bool& exact, Status& stale) {
  std::string key = f.expr().eval(buffer_, recno_);
  bool on_entry = !f.eof() && f.recno() == recno_;
  if (on_entry && f.key() == key) {
    exact = true;
    return Status();
  }
  if (on_entry) {
    bool changing = table_.record_held_elsewhere(recno_);
    if (!f.changed_elsewhere()) {
      exact = true;
      if (!changing)
        stale = Status::corruption(dbf::base_name(f.path()) + ": the entry of record " + std::to_string(recno_) +
                                   " does not hold its key; the index must be built again");
      return Status();
    }
  }
  exact = f.seek_entry(key, recno_);
  return f.last_error();
}

Status WorkArea::step(bool forward, bool& moved) {
  moved = false;
  if (order_ == 0) {
    uint32_t count = table_.known_count();
    for (uint32_t n = recno_;;) {
      n = forward ? n + 1 : n - 1;
      if (n > count) count = table_.record_count();  // appended elsewhere since?
      if (n == 0 || n > count) return Status();
      if (Status st = table_.read_record(n, scratch_); !st.ok()) return st;
      if (!visible(scratch_)) continue;
      if (Status st = land(n); !st.ok()) return st;
      moved = true;
      return Status();
    }
  }
  ntx::NtxFile& f = *orders_[static_cast<size_t>(order_ - 1)];
  bool exact = false;
  Status stale;
  if (Status st = sync_cursor(f, exact, stale); !st.ok()) return st;
  // Off its own entry (the record changed under us), the cursor already
  // stands on the next entry.
  bool on = forward ? (exact ? f.next() : !f.eof()) : f.prev();
  for (; on; on = forward ? f.next() : f.prev()) {
    if (Status st = read_entry(f); !st.ok()) return st;
    if (!visible(scratch_)) continue;
    if (Status st = land(f.recno()); !st.ok()) return st;
    moved = true;
    break;
  }
  if (!f.last_error().ok()) return f.last_error();
  return stale;
}

Status WorkArea::skip(long n) {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  if (n == 0) return eof_ ? Status() : load(recno_);
  bool forward = n > 0;
  for (long left = forward ? n : -n; left > 0; --left) {
    if (eof_) {
      if (forward) return Status();
      // A step back from the phantom record lands on the last record.
      bool any = false;
      if (Status st = edge(false, any); !st.ok()) return st;
      if (!any) {
        bof_ = true;
        return Status();
      }
      continue;
    }
    bool moved = false;
    Status st = step(forward, moved);
    if (!moved) {
      if (forward) {
        to_phantom();
      } else {
        bof_ = true;
      }
      return st;
    }
    if (!st.ok()) return st;
  }
  return Status();
}

Status WorkArea::seek(const rt::Value& value, bool soft) {
  if (!used()) return Status::invalid("no table in use");
  if (order_ == 0) return Status::invalid(prefixed("SEEK needs a controlling order"));
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  ntx::NtxFile& f = *orders_[static_cast<size_t>(order_ - 1)];
  std::string key = f.expr().seek_key(value);
  f.seek(key);
  for (bool on = !f.eof(); on; on = f.next()) {
    if (Status st = read_entry(f); !st.ok()) {
      to_phantom();
      return st;
    }
    if (!visible(scratch_)) continue;
    bool match = f.key().substr(0, key.size()) == key;
    if (!match && !soft) break;
    if (Status st = land(f.recno()); !st.ok()) {
      to_phantom();
      return st;
    }
    found_ = match;
    return Status();
  }
  to_phantom();
  return f.last_error();
}

Status WorkArea::scan_locate(const Condition& cond) {
  while (!eof_) {
    if (cond()) {
      found_ = true;
      return Status();
    }
    if (Status st = skip(1); !st.ok()) return st;
  }
  found_ = false;
  return Status();
}

Status WorkArea::locate(const Condition& cond) {
  locate_cond_ = cond;
  if (Status st = go_top(); !st.ok()) return st;
  return scan_locate(cond);
}

Status WorkArea::continue_locate() {
  if (!used()) return Status::invalid("no table in use");
  if (!locate_cond_) {
    found_ = false;
    return Status();
  }
  Condition cond = locate_cond_;
  if (Status st = skip(1); !st.ok()) return st;
  return scan_locate(cond);
}

Status WorkArea::for_each(const std::function<Status()>& fn) {
  Status st = go_top();
  while (st.ok() && !eof_) {
    st = fn();
    if (st.ok()) st = skip(1);
  }
  return st;
}

// ---- Records ----

// A refused append leaves the area at the phantom record, so the field
// writes that follow it fail instead of changing the record it was on.
Status WorkArea::append_blank() {
  Status st = start_append();
  if (!st.ok() && used()) to_phantom();
  return st;
}

Status WorkArea::start_append() {
  if (Status st = writable(); !st.ok()) return st;
  if (Status st = flush(); !st.ok()) return st;
  found_ = bof_ = false;
  buffer_.assign(table_.record_length(), ' ');
  if (table_.exclusive()) {
    // Written as a whole when the area moves on: there is nothing before it
    // to compare with (original_ stays unused until the next change).
    pending_append_ = true;
    recno_ = table_.record_count() + 1;
    dirty_ = true;
    eof_ = false;
    return Status();
  }
  // Shared: the blank record and its keys go in now, as one section (see
  // the note in the header); the record stays locked until it is written.
  uint32_t n = 0;
  if (Status st = table_.begin_append(n); !st.ok()) return st;
  recno_ = n;
  record_locked_ = true;
  Status st = store(
      nullptr,
      [&] {
        uint32_t added = 0;
        return table_.append_record(buffer_, added);
      },
      [&] { return table_.withdraw_append(n); });
  table_.end_append();
  if (!st.ok()) {
    release_record();
    return st;
  }
  original_ = buffer_;
  eof_ = false;
  blank_appended_ = true;
  return Status();
}

Status WorkArea::flush() {
  Status st = write_pending();
  if (!st.ok() && blank_appended_) st = take_back_blank(std::move(st));
  blank_appended_ = false;
  release_record();
  return st;
}

// The blank record of a shared APPEND BLANK whose first write failed goes
// out again with its keys, as one section like the append: the table's
// header lock, then the orders'. Another open may have appended after it:
// then it stays, blank and deleted, with its keys. The failure why is the
// result; the area goes to the phantom record.
Status WorkArea::take_back_blank(Status why) {
  const uint32_t n = recno_;
  blank_appended_ = false;
  // The record's lock is kept until it is out: nobody changes it meanwhile.
  if (!table_.lock_header().ok()) {
    release_record();
    to_phantom();
    return why;  // the blank record stays, with its keys
  }
  if (table_.record_count() != n) {
    std::string gone = table_.blank_record();
    gone[0] = '*';
    (void)store(&original_, [&] { return table_.write_record(n, gone); }, nullptr);
  } else {
    std::vector<ntx::NtxFile*> held;
    for (auto& f : orders_) held.push_back(f.get());
    std::sort(held.begin(), held.end(), [](auto* a, auto* b) { return a->file_id() < b->file_id(); });
    Status st;
    size_t h = 0;
    for (; st.ok() && h < held.size(); h += st.ok()) st = held[h]->hold();
    // Anything that did not go through leaves the orders marked: the
    // record stays, and some may have lost its keys.
    bool sound = true;
    if (st.ok()) {
      for (ntx::NtxFile* f : held) {
        Status erased = f->erase(f->expr().eval(original_, n), n);
        sound = sound && (erased.ok() || erased.kind() == Status::Kind::NotFound);
      }
      sound = sound && table_.withdraw_append(n).ok();
    }
    for (size_t i = h; i-- > 0;) (void)held[i]->release(sound);
  }
  table_.end_append();
  release_record();
  to_phantom();
  return why;
}

Status WorkArea::write_pending() {
  if (!dirty_) return Status();
  // A failed write is reported once; the area does not stay stuck on it.
  dirty_ = false;
  forget_numbers_checked(recno_);
  if (pending_append_) {
    pending_append_ = false;
    Status st = store(
        nullptr,
        [&] {
          uint32_t n = 0;
          Status s = table_.append_record(buffer_, n);
          // With orders open the record reaches the file before its keys
          // do; a failed write is not counted.
          if (s.ok() && !orders_.empty()) s = table_.flush_appends();
          return s;
        },
        [&] { return table_.withdraw_append(recno_); });
    if (!st.ok()) to_phantom();  // not counted: nothing written, or taken back
    return st;
  }
  // The first write of a record this open appended is the append's second
  // section: under the table's header lock too, like the first, so that
  // the writers of one table queue at one lock and find the orders free.
  const bool appended = blank_appended_ && !table_.exclusive();
  if (appended)
    if (Status st = table_.lock_header(); !st.ok()) return st;
  Status st = store(&original_, [&] { return table_.write_record(recno_, buffer_); }, nullptr);
  if (appended) table_.end_append();
  return st;
}

namespace {

// One order's part in writing a record: its key before and after.
struct KeyMove {
  ntx::NtxFile* order;
  std::string old_key;  // empty: the record had no key here
  std::string new_key;
  bool sound = true;  // false: the order could not be put right
};

}  // namespace

// Writes record recno_ from buffer_ through write and moves its keys from
// those of *before (nullptr: a new record, which has none) to those of
// buffer_, as one change (see the note in the header). A record written
// whose keys fail gets the bytes of *before back, or, a new one, is taken
// back through take_back, while the orders are still held: until they are
// let go their marks tell of the change.
Status WorkArea::store(const std::string* before, const std::function<Status()>& write,
                       const std::function<Status()>& take_back) {
  if (!table_.exclusive()) g_shared_write_sections.fetch_add(1, std::memory_order_relaxed);
  std::vector<KeyMove> moves;
  for (auto& f : orders_) {
    KeyMove m{f.get(), before ? f->expr().eval(*before, recno_) : std::string(), f->expr().eval(buffer_, recno_)};
    if (!before || m.old_key != m.new_key) moves.push_back(std::move(m));
  }
  // Locks in one order for every program: no two wait for each other.
  std::sort(moves.begin(), moves.end(),
            [](const KeyMove& a, const KeyMove& b) { return a.order->file_id() < b.order->file_id(); });
  Status st;
  size_t held = 0, added = 0;
  for (; st.ok() && held < moves.size(); held += st.ok()) st = moves[held].order->hold();
  bool written = false;
  if (st.ok()) {
    st = write();
    written = st.ok();
    if (written && !moves.empty()) ntx::update_crash_point("record written");
  }
  for (; st.ok() && added < moves.size(); added += st.ok()) st = moves[added].order->insert(moves[added].new_key, recno_);
  if (st.ok()) {
    if (!moves.empty()) ntx::update_crash_point("keys added");
    for (KeyMove& m : moves) {
      if (m.old_key.empty()) continue;
      Status erased = m.order->erase(m.old_key, recno_);
      if (erased.kind() == Status::Kind::NotFound) continue;  // missing already
      m.sound = erased.ok();  // else the order holds both keys
      st.also(std::move(erased));
    }
  } else {
    for (size_t i = 0; i < added; ++i) {
      Status erased = moves[i].order->erase(moves[i].new_key, recno_);
      moves[i].sound = erased.ok() || erased.kind() == Status::Kind::NotFound;
    }
    if (written) {
      Status undone = before ? table_.write_record(recno_, *before) : take_back();
      // The record stays as written, and the orders do not hold its keys.
      if (!undone.ok())
        for (KeyMove& m : moves) m.sound = false;
    }
  }
  // Let go in the opposite order, so that a program waiting for the first
  // order finds the others free when it gets it.
  for (size_t i = held; i-- > 0;) st.also(moves[i].order->release(moves[i].sound));
  return st;
}

Status WorkArea::delete_record() {
  if (Status st = writable(); !st.ok()) return st;
  if (eof_) return Status();
  if (Status st = begin_change(); !st.ok()) return st;
  buffer_[0] = '*';
  dirty_ = true;
  return Status();
}

Status WorkArea::recall() {
  if (Status st = writable(); !st.ok()) return st;
  if (eof_) return Status();
  if (Status st = begin_change(); !st.ok()) return st;
  buffer_[0] = ' ';
  dirty_ = true;
  return Status();
}

Status WorkArea::delete_for(const Condition& cond) {
  if (Status st = writable(); !st.ok()) return st;
  return for_each([&] { return !deleted() && cond() ? delete_record() : Status(); });
}

Status WorkArea::commit() {
  if (!used()) return Status();
  Status result = flush();
  if (Status st = table_.sync(); result.ok()) result = st;
  for (auto& f : orders_) {
    if (table_.read_only()) break;
    if (Status st = f->flush(); result.ok()) result = st;
  }
  return result;
}

Status WorkArea::zap() {
  if (Status st = writable(); !st.ok()) return st;
  if (Status st = flush(); !st.ok()) return st;
  forget_numbers_checked();
  if (Status st = table_.zap(); !st.ok()) return st;
  Status st = rebuild_orders(std::vector<Entries>(orders_.size()));
  Status moved = go_top();
  return st.ok() ? moved : st;
}

// The keys of the records that stay are gathered while the table is
// rewritten, so the orders are written right after the table's rename.
Status WorkArea::pack() {
  if (Status st = writable(); !st.ok()) return st;
  if (Status st = flush(); !st.ok()) return st;
  std::vector<Entries> entries(orders_.size());
  forget_numbers_checked();
  Status st = table_.pack([&](uint32_t recno, std::string_view rec) {
    for (size_t i = 0; i < orders_.size(); ++i) entries[i].emplace_back(orders_[i]->expr().eval(rec, recno), recno);
  });
  if (!st.ok()) return st;
  st = rebuild_orders(std::move(entries));
  Status moved = go_top();
  return st.ok() ? moved : st;
}

// ---- Orders ----

Status WorkArea::build_entries(const ntx::KeyExpr& expr, Entries& out) {
  out.clear();
  out.reserve(table_.record_count());
  return table_.scan(1, [&](uint32_t recno, std::string_view rec) {
    out.emplace_back(expr.eval(rec, recno), recno);
    return true;
  });
}

// Writes every open order anew from entries (one list per order).
Status WorkArea::rebuild_orders(std::vector<Entries> entries) {
  Status result = table_.stamp_generation();
  for (size_t i = 0; i < orders_.size(); ++i) {
    ntx::NtxFile& old = *orders_[i];
    auto fresh = std::make_unique<ntx::NtxFile>();
    Status st =
        fresh->create(old.path(), old.expr(), old.descending(), old.unique(), std::move(entries[i]), order_options());
    if (st.ok()) orders_[i] = std::move(fresh);
    if (result.ok()) result = st;
  }
  return result;
}

Status WorkArea::index_on(std::string_view key_expr, const std::string& path, bool descending, bool unique) {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  ntx::KeyExpr expr;
  if (Status st = ntx::KeyExpr::compile(key_expr, key_fields(), expr); !st.ok())
    return Status::invalid(dbf::base_name(path) + ": " + st.message());
  Entries entries;
  if (Status st = build_entries(expr, entries); !st.ok()) return st;
  if (Status st = table_.stamp_generation(); !st.ok()) return st;
  auto f = std::make_unique<ntx::NtxFile>();
  if (Status st = f->create(path, expr, descending, unique, std::move(entries), order_options()); !st.ok()) return st;
  orders_.clear();
  orders_.push_back(std::move(f));
  order_ = 1;
  return go_top();
}

Status WorkArea::add_order(const std::string& path) {
  if (!used()) return Status::invalid("no table in use");
  if (Status st = flush(); !st.ok()) return st;
  ntx::NtxOpenOptions options = order_options();
  // An index left midway by a program that died is built again when no
  // other open can be using it.
  // It is told before the build and after, so that the build can be shown
  // while it runs.
  IndexRebuild told{.index = path, .table = table_.path()};
  if (table_.exclusive() && !table_.read_only())
    options.rebuild_from = [this, &told](const ntx::KeyExpr& expr, Entries& out) {
      tell_index_rebuild(told);
      told.done = true;
      return build_entries(expr, out);
    };
  auto f = std::make_unique<ntx::NtxFile>();
  Status st = f->open(path, key_fields(), std::move(options));
  if (told.done) {
    told.ok = f->rebuilt();
    tell_index_rebuild(told);
  }
  if (!st.ok()) return st;
  orders_.push_back(std::move(f));
  if (orders_.size() == 1) order_ = 1;
  return Status();
}

Status WorkArea::clear_orders() {
  Status st = flush();
  orders_.clear();
  order_ = 0;
  return st;
}

Status WorkArea::set_order(int n) {
  if (n < 0 || n > order_count()) return Status::invalid(prefixed("no order " + std::to_string(n)));
  if (Status st = flush(); !st.ok()) return st;
  order_ = n;
  return Status();
}

}  // namespace tables
