// The work area's cursor: which record is the current one, in the table's
// order or an index's, and the moves between records (GO, SKIP, SEEK,
// LOCATE).
#include "platform/tables/work_area.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/index_group.h"
#include "platform/tables/work_area_checks.h"
#include "runtime/xbase_text.h"

namespace tables {

Status WorkArea::load(uint32_t recno) {
  Status st = table_.read_record(recno, buffer_);
  if (st.ok()) st = check_numbers(buffer_, recno);
  if (!st.ok()) {
    to_phantom();
    return st;
  }
  recno_ = recno;
  eof_ = false;
  check_cursor(eof_, recno_, table_, pending_append_);
  return st;
}

// A number field whose bytes are no number makes the record a damaged one:
// read as 0 (or as its leading digits) it would give a wrong value silently.
// Asterisks are another program's empty number: the record is sound, and
// only a read of that field's value refuses it (get()).
Status WorkArea::check_numbers(std::string_view record, uint32_t recno) {
  const bool remembered = table_.exclusive();
  if (remembered && recno < numbers_checked_.size() && numbers_checked_[recno]) return Status();
  for (int i : number_fields_) {
    const dbf::Field& f = fields()[static_cast<size_t>(i)];
    const std::string_view bytes =
        record.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
    if (dbf::number_bytes(bytes) == dbf::NumberBytes::Damaged)
      return Status::corruption(table_.name(), CauseId::FieldValueNotANumber,
                                {{"recno", recno}, {"field", f.name}, {"value", std::string(bytes)}});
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
  check_cursor(eof_, recno_, table_, pending_append_);
  return Status();
}

// Reads record recno into scratch_ for a move in natural order: ahead,
// inside a walk that runs in one go (for_each), else when it is reached.
Status WorkArea::read_in_file_order(uint32_t recno) {
  return reads_ahead_ ? table_.read_record_ahead(recno, scratch_) : table_.read_record(recno, scratch_);
}

void WorkArea::to_phantom() {
  recno_ = table_.record_count() + 1;
  buffer_ = table_.blank_record();
  eof_ = true;
}

bool WorkArea::visible(std::string_view rec) const { return !deleted_hidden() || rec[0] != '*'; }

Status WorkArea::go_to(uint32_t recno) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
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
  // The table was emptied or cut without the index: it does not fit.
  return not_fitting(f, Status::corruption(dbf::base_name(f.path()), CauseId::EntryPastTableEnd,
                                           {{"recno", recno}, {"table", table_.name()}, {"count", count}}));
}

Status WorkArea::mark_index_group_not_fitting() {
  if (orders_.empty()) return Status();
  Status marked;
  (void)not_fitting(*orders_.front(), Status(), &marked);  // an interrupted update's mark stays: no failure
  return marked;
}

// What a read that found order f not fitting the table fails with: the
// group of the table's indexes is marked (index_group.h: the area's orders
// and the index files this engine built for the table), so that no open
// uses any of them and the next start or exclusive open builds them again
// together. Whoever changed the table kept none of them. why says what was
// found; where f carries the mark of an update that was interrupted (a
// writer that died between the record and its keys), that is the cause
// told instead, and the mark stays.
Status WorkArea::not_fitting(ntx::NtxFile& f, Status why, Status* marked) {
  std::vector<ntx::NtxFile::MarkTarget> targets;
  std::vector<std::pair<uint64_t, uint64_t>> ids;
  for (const auto& order : orders_) {
    targets.push_back({order.get(), order->path()});
    ids.push_back(order->file_id());
  }
  const uint64_t generation = table_.generation();
  for (const GroupIndex& member : index_group(table_.path(), generation)) {
    struct stat st {};
    if (member.built_for != generation || ::stat(member.path.c_str(), &st) != 0) continue;
    const std::pair<uint64_t, uint64_t> id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
    targets.push_back({nullptr, member.path});
    ids.push_back(id);
  }
  std::vector<bool> interrupted;
  // Marked or not (an index file that may not be written), the orders are
  // not used for this read, and the next look-up through them finds the
  // same.
  Status st = ntx::NtxFile::mark_group_misfit(targets, interrupted);
  if (marked != nullptr) *marked = std::move(st);
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].open == &f && interrupted[i])
      return Status::corruption(dbf::base_name(f.path()), CauseId::UpdateInterrupted);
  return why;
}

// Reads the record that the entry under f's cursor names into scratch_ and
// holds it to the entry's key: usable when it holds that key and is
// visible. A record that holds another key is no record for this one. In an
// exclusive open, or in a shared one after a second look (the entry found
// again and the record read again under the index's read lock, with no
// change to the index in between and no other open holding the record),
// that means the table was changed without the index (another program
// packed it and appended, or rewrote records without it): the index and
// the rest of the table's group are marked as not fitting (not_fitting())
// and the read fails with Corruption, so that no record is ever handed out
// for another's key. A
// record that another open is changing right now, or whose entry went
// meanwhile, is passed over like a deleted one. moved_on: the entry went,
// and the cursor already stands on the entry after it.
Status WorkArea::reach(ntx::NtxFile& f, bool& usable, bool& moved_on) {
  usable = moved_on = false;
  if (Status st = read_entry(f); !st.ok()) return st;
  const uint32_t recno = f.recno();
  const std::string entry_key(f.key());
  bool fits = f.expr().eval(scratch_, recno) == entry_key;
  for (int look = 0; !fits && !table_.exclusive(); ++look) {
    if (look == 3 || table_.record_held_elsewhere(recno)) return Status();  // changing: its keys follow
    if (!f.seek_entry(entry_key, recno)) {
      moved_on = f.last_error().ok();
      return f.last_error();
    }
    bool looked = false, held = false;
    Status read;
    Status locked = f.under_read_lock([&] {
      if (f.changed_elsewhere()) return;  // the index changed since: look again
      looked = true;
      read = table_.read_record(recno, scratch_);
      held = table_.record_held_elsewhere(recno);
    });
    if (!locked.ok()) return locked;
    if (!read.ok()) return read;
    if (!looked) continue;
    fits = f.expr().eval(scratch_, recno) == entry_key;
    if (!fits && held) return Status();
    if (!fits) break;
  }
  if (fits) {
    usable = visible(scratch_);
    return Status();
  }
  // A writer that died inside an update of the record left it half way to
  // its keys: its update is to be put back, and the index fits after it.
  if (f.interrupted_now()) return Status::corruption(dbf::base_name(f.path()), CauseId::UpdateInterrupted);
  return not_fitting(f, Status::corruption(dbf::base_name(f.path()), CauseId::EntryLeadsToRecordOfOtherKey,
                                           {{"key", rt::alltrim(entry_key)}, {"recno", recno}}));
}

// Loads the first (top) or last visible record of the current order; any
// tells whether there was one. Without one the area is at the phantom record.
Status WorkArea::edge(bool top, bool& any, bool count_as_read) {
  any = false;
  if (order_ > 0) {
    ntx::NtxFile& f = *orders_[static_cast<size_t>(order_ - 1)];
    for (bool on = top ? f.first() : f.last(); on;) {
      bool usable = false, moved_on = false;
      if (Status st = reach(f, usable, moved_on); !st.ok()) {
        to_phantom();
        return st;
      }
      if (!usable) {
        on = top ? (moved_on ? !f.eof() : f.next()) : f.prev();
        continue;
      }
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
  uint32_t count = count_as_read ? table_.known_count() : table_.record_count();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = top ? i + 1 : count - i;
    if (Status st = read_in_file_order(n); !st.ok()) return st;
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
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  Status st = to_top(false);
  // An update another writer left midway is put back, and the move made again.
  if (put_back_interrupted(st)) st = to_top(false);
  return st;
}

Status WorkArea::to_top(bool count_as_read) {
  found_ = bof_ = false;
  bool any = false;
  Status st = edge(true, any, count_as_read);
  if (!any) bof_ = true;
  return st;
}

Status WorkArea::go_bottom() {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  for (int attempt = 0;; ++attempt) {
    found_ = bof_ = false;
    bool any = false;
    Status st = edge(false, any);
    if (!any) bof_ = true;
    if (attempt == 1 || !put_back_interrupted(st)) return st;
  }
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
        stale = Status::corruption(dbf::base_name(f.path()), CauseId::EntryWithoutItsKey, {{"recno", recno_}});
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
      if (Status st = read_in_file_order(n); !st.ok()) return st;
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
  while (on) {
    bool usable = false, moved_on = false;
    if (Status st = reach(f, usable, moved_on); !st.ok()) return st;
    if (!usable) {
      on = forward ? (moved_on ? !f.eof() : f.next()) : f.prev();
      continue;
    }
    if (Status st = land(f.recno()); !st.ok()) return st;
    moved = true;
    break;
  }
  if (!f.last_error().ok()) return f.last_error();
  return stale;
}

Status WorkArea::skip(long n) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  const uint32_t from = recno_;
  const bool from_end = eof_;
  Status st = skip_once(n);
  if (!put_back_interrupted(st)) return st;
  // Again from where the area stood.
  if (from_end) {
    to_phantom();
  } else if (Status back = load(from); !back.ok()) {
    return back;
  }
  return skip_once(n);
}

Status WorkArea::skip_once(long n) {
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
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (order_ == 0) return Status::invalid(table_.name(), CauseId::SeekNeedsControllingOrder);
  if (Status st = flush(); !st.ok()) return st;
  Status st = seek_once(value, soft);
  if (put_back_interrupted(st)) st = seek_once(value, soft);
  return st;
}

Status WorkArea::seek_once(const rt::Value& value, bool soft) {
  found_ = bof_ = false;
  ntx::NtxFile& f = *orders_[static_cast<size_t>(order_ - 1)];
  std::string key = f.expr().seek_key(value);
  f.seek(key);
  for (bool on = !f.eof(); on;) {
    const bool match = f.key().substr(0, key.size()) == key;
    if (!match && !soft) break;
    bool usable = false, moved_on = false;
    if (Status st = reach(f, usable, moved_on); !st.ok()) {
      to_phantom();
      return st;
    }
    if (!usable) {
      on = moved_on ? !f.eof() : f.next();
      continue;
    }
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
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (!locate_cond_) {
    found_ = false;
    return Status();
  }
  Condition cond = locate_cond_;
  if (Status st = skip(1); !st.ok()) return st;
  return scan_locate(cond);
}

Status WorkArea::for_each(const std::function<Status()>& fn, Walk walk) {
  reads_ahead_ = walk == Walk::InOneGo;
  Status st = go_top();
  while (st.ok() && !eof_) {
    st = fn();
    if (st.ok()) st = skip(1);
  }
  reads_ahead_ = false;
  table_.drop_read_ahead();
  return st;
}

}  // namespace tables
