// The work area's record writes: appends, changes, deletions, ZAP and
// PACK, each record written together with its keys in every open order.
#include "platform/tables/work_area.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/tables/work_area_checks.h"

namespace tables {

namespace {

std::atomic<uint64_t> g_shared_write_sections{0};

}  // namespace

uint64_t shared_write_sections() { return g_shared_write_sections.load(std::memory_order_relaxed); }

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
  Status st;
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint32_t n = 0;
    if (st = take_header(true); !st.ok()) return st;
    if (st = table_.begin_append(n); !st.ok()) return st;
    recno_ = n;
    record_locked_ = true;
    st = store(
        RecordWrite::Append, nullptr,
        [&] {
          uint32_t added = 0;
          return table_.append_record(buffer_, added);
        },
        [&] { return table_.withdraw_append(n); });
    table_.end_append();
    if (st.ok()) break;
    // Another writer's update left midway is put back, and the append
    // made again from the start (nothing of it was written; the number it
    // took may be that update's record, which goes back first).
    release_record();
    if (attempt == 1 || !put_back_interrupted(st)) return st;
  }
  original_ = buffer_;
  eof_ = false;
  blank_appended_ = true;
  check_cursor(eof_, recno_, table_, pending_append_);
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
  if (!take_header(false).ok()) {
    release_record();
    to_phantom();
    return why;  // the blank record stays, with its keys
  }
  // The record as it was appended: its keys are the ones to take out.
  buffer_ = original_;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Status st;
    if (table_.record_count() != n) {
      std::string gone = table_.blank_record();
      gone[0] = '*';
      buffer_ = gone;
      st = store(RecordWrite::Change, &original_, [&] { return table_.write_record(n, gone); }, nullptr);
    } else {
      st = store(RecordWrite::TakeBack, &original_, [&] { return table_.withdraw_append(n); }, nullptr);
    }
    // Anything that did not go through leaves the orders marked, or the
    // blank record with its keys.
    if (st.ok() || attempt == 1) break;
    table_.end_append();
    const bool again = put_back_interrupted(st);
    if (!again || !take_header(false).ok()) break;
  }
  table_.end_append();
  release_record();
  to_phantom();
  return why;
}

Status WorkArea::write_pending() {
  if (!dirty_) return Status();
  check_cursor(eof_, recno_, table_, pending_append_);
  // A failed write is reported once; the area does not stay stuck on it.
  dirty_ = false;
  forget_numbers_checked(recno_);
  if (pending_append_) {
    pending_append_ = false;
    Status st = store(
        RecordWrite::Append, nullptr,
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
  Status st = write_changed();
  // Another writer's update left midway is put back first.
  if (put_back_interrupted(st)) st = write_changed();
  return st;
}

// The first write of a record this open appended is the append's second
// section: under the table's header lock too, like the first, so that the
// writers of one table queue at one lock and find the orders free.
Status WorkArea::write_changed() {
  const bool appended = blank_appended_ && !table_.exclusive();
  if (appended)
    if (Status st = take_header(false); !st.ok()) return st;
  Status st = store(RecordWrite::Change, &original_, [&] { return table_.write_record(recno_, buffer_); }, nullptr);
  if (appended) table_.end_append();
  return st;
}

// One order's part in writing a record: its key before and after.
struct WorkArea::KeyMove {
  ntx::NtxFile* order;
  std::string old_key;  // empty: the record had no key here (an append)
  std::string new_key;  // empty: the record goes (a take-back)
  bool sound = true;    // false: the order could not be put right
};

// Writes record recno_ from buffer_ through write and moves its keys from
// those of *before (nullptr: a new record, which has none) to those of
// buffer_ (none for a take-back), as one change (see the note in the
// header). A record written whose keys fail gets the bytes of *before back,
// or, a new one, is taken back through take_back, while the orders are
// still held: until they are let go their marks tell of the change.
Status WorkArea::store(RecordWrite kind, const std::string* before, const std::function<Status()>& write,
                       const std::function<Status()>& take_back) {
  if (!table_.exclusive()) g_shared_write_sections.fetch_add(1, std::memory_order_relaxed);
  std::vector<KeyMove> moves;
  for (auto& f : orders_) {
    KeyMove m{f.get(), before ? f->expr().eval(*before, recno_) : std::string(),
              kind == RecordWrite::TakeBack ? std::string() : f->expr().eval(buffer_, recno_)};
    if (m.old_key != m.new_key) moves.push_back(std::move(m));
  }
  // Locks in one order for every program: no two wait for each other.
  std::sort(moves.begin(), moves.end(),
            [](const KeyMove& a, const KeyMove& b) { return a.order->file_id() < b.order->file_id(); });
  if (table_.exclusive()) return store_exclusive(moves, before, write, take_back);
  if (moves.empty()) return write();
  return store_shared(kind, moves, before, write, take_back);
}

// A shared open's write (steps 3 to 6 of the note in the header): the keys
// move in memory, the journal keeps the change, the marks go on, then the
// record and the orders' pages.
Status WorkArea::store_shared(RecordWrite kind, std::vector<KeyMove>& moves, const std::string* before,
                              const std::function<Status()>& write, const std::function<Status()>& take_back) {
  const bool own_header = !table_.holds_header();
  if (own_header)
    if (Status st = take_header(true); !st.ok()) return st;
  // Another writer's update left unfinished is put back before its block
  // is written over (the caller does it, and comes again).
  Status st = journal_.unfinished() ? Status::corruption(table_.name(), CauseId::UpdateInterrupted) : Status();
  size_t held = 0;
  for (; st.ok() && held < moves.size(); held += st.ok()) st = moves[held].order->lock_change();
  for (size_t i = 0; st.ok() && i < held; ++i)
    if (!moves[i].new_key.empty()) st = moves[i].order->insert(moves[i].new_key, recno_);
  for (size_t i = 0; st.ok() && i < held; ++i) {
    if (moves[i].old_key.empty()) continue;
    Status erased = moves[i].order->erase(moves[i].old_key, recno_);
    if (erased.kind() != Status::Kind::NotFound) st = std::move(erased);  // one missing already goes no more
  }
  uint32_t number = 0;
  if (st.ok()) {
    RecordChange change;
    change.recno = recno_;
    if (kind == RecordWrite::Change) {
      change.count_before = change.count_after = table_.record_count();
      change.before = *before;
      change.after = buffer_;
    } else if (kind == RecordWrite::Append) {
      change.count_before = recno_ - 1;
      change.count_after = recno_;
      change.after = buffer_;
    } else {
      change.count_before = recno_;
      change.count_after = recno_ - 1;
      change.before = *before;
    }
    std::vector<ntx::NtxFile*> orders;
    for (const KeyMove& m : moves) orders.push_back(m.order);
    st = journal_.keep(table_, change, orders, number);
  }
  size_t marked = 0;
  for (; st.ok() && marked < held; marked += st.ok()) st = moves[marked].order->mark_change(number);
  bool written = false;
  if (st.ok()) {
    st = write();
    written = st.ok();
    if (written) ntx::update_crash_point("record written");
  }
  for (size_t i = 0; st.ok() && i < held; ++i) st = moves[i].order->write_added_pages();
  if (st.ok()) {
    ntx::update_crash_point("keys added");
    // Let go in the opposite order, so that a program waiting for the first
    // order finds the others free when it gets it.
    for (size_t i = held; i-- > 0;) st.also(moves[i].order->release());
    if (st.ok() && number != 0) journal_.finished();
  } else if (marked == 0 || (!written && kind == RecordWrite::Append)) {
    // Nothing written, or only an append the table took back itself.
    bool unmarked = true;
    for (size_t i = held; i-- > 0;) unmarked = moves[i].order->abandon() && unmarked;
    if (number != 0 && unmarked) journal_.finished();
  } else if (number != 0) {
    // The orders' pages were not written over: the journal puts the record
    // (and the count) back, and clears the marks.
    for (size_t i = held; i-- > 0;) (void)moves[i].order->abandon(true);
    (void)put_back_update();
  } else {
    Status undone = !written                          ? Status()
                    : kind == RecordWrite::Change     ? table_.write_record(recno_, *before)
                    : take_back                       ? take_back()
                                                      : Status::invalid("", CauseId::NoRecord);
    for (size_t i = held; i-- > 0;) (void)moves[i].order->abandon(!undone.ok());
  }
  if (own_header) table_.end_append();
  return st;
}

// An exclusive open's write: each order marked as its key moves, the
// record first; a key that cannot go in takes the keys put in out again.
Status WorkArea::store_exclusive(std::vector<KeyMove>& moves, const std::string* before,
                                 const std::function<Status()>& write, const std::function<Status()>& take_back) {
  Status st;
  size_t held = 0, added = 0;
  for (; st.ok() && held < moves.size(); held += st.ok()) st = moves[held].order->hold();
  bool written = false;
  if (st.ok()) {
    st = write();
    written = st.ok();
    if (written && !moves.empty()) ntx::update_crash_point("record written");
  }
  for (; st.ok() && added < moves.size(); added += st.ok()) {
    if (moves[added].new_key.empty()) continue;
    st = moves[added].order->insert(moves[added].new_key, recno_);
  }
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
      if (moves[i].new_key.empty()) continue;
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
  for (size_t i = held; i-- > 0;) st.also(moves[i].order->release(moves[i].sound));
  return st;
}

Status WorkArea::take_header(bool starts) {
  return orders_.empty() ? table_.lock_header() : journal_.take_header(table_, starts);
}

bool WorkArea::put_back_interrupted(const Status& met) {
  return ntx::tells_interrupted_update(met) && put_back_update();
}

bool WorkArea::put_back_update() {
  if (!used() || table_.read_only()) return false;
  bool recovered = false;
  const Status st = recover_update(table_, record_locked_ ? recno_ : 0, recovered, &journal_);
  // Put back here, or by another register while this one waited for the
  // locks: the orders go on once no mark stands in any of them.
  bool unmarked = st.ok();
  for (auto& f : orders_) unmarked = f->take_over_recovered().ok() && unmarked;
  return recovered || unmarked;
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

Status WorkArea::keep_copy_before_pack() {
  if (Status st = writable(); !st.ok()) return st;
  return table_.keep_copy_before_pack();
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

}  // namespace tables
