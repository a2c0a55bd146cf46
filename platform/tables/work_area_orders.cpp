// The work area's index orders: INDEX ON, opening an index (built again
// when one was left midway), and the controlling order.
#include "platform/tables/work_area.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/index_group.h"
#include "platform/tables/ntx/entry_sort.h"
#include "runtime/folders.h"

namespace tables {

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
    Status st = fresh->create(old.path(), old.expr(), old.descending(), old.unique(), std::move(entries[i]),
                              order_options(), &old);
    if (st.ok()) orders_[i] = std::move(fresh);
    if (result.ok()) result = st;
  }
  return result;
}

namespace {

// The file id of the file at path; nothing there: zeros.
std::pair<uint64_t, uint64_t> file_id_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, 0};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The memory the sorts of one build hold their keys in, all together: an
// item table of a million rows keeps two indexes' keys in about 32 MB, so
// such a table already sorts in a few runs.
constexpr size_t kGroupSortMemory = 16 << 20;
size_t g_sort_memory = 0;  // set_index_build_memory()

// The file for the runs of a build beside path: made under one of the
// names of path's temporaries (never through a link, never over a file),
// and taken out of the folder at once.
int make_run_file(const std::string& path) {
  std::string name;
  const int fd = rt::create_temporary(path, name);
  if (fd < 0) return -1;
  if (::unlink(name.c_str()) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

IndexState state_of(ntx::IndexFit fit) {
  switch (fit) {
    case ntx::IndexFit::Fits:
      return IndexState::Fits;
    case ntx::IndexFit::Missing:
      return IndexState::Missing;
    case ntx::IndexFit::Unreadable:
      return IndexState::Unreadable;
    case ntx::IndexFit::Interrupted:
      return IndexState::Interrupted;
    case ntx::IndexFit::Misfit:
      return IndexState::Misfit;
    case ntx::IndexFit::Rewritten:
      return IndexState::Rewritten;
  }
  return IndexState::Unreadable;
}

void set_index_build_memory(size_t bytes) { g_sort_memory = bytes; }

// One read of the table gives every build its keys, each sorted within its
// share of the memory; then each index is written from its sort, one after
// another. A build told to the listener is told before its work (the first
// one's takes in the read) and after it.
Status WorkArea::build_indexes(const std::vector<IndexBuild>& builds,
                               std::vector<std::unique_ptr<ntx::NtxFile>>& opened) {
  opened.clear();
  if (builds.empty()) return Status();
  if (Status st = table_.stamp_generation(); !st.ok()) return st;
  std::vector<IndexRebuild> told(builds.size());
  auto tell = [&](size_t i, const Status* result) {
    if (!builds[i].told) return;
    if (result == nullptr) {
      told[i] = {.index = builds[i].path, .table = table_.path(), .why = *builds[i].told};
    } else {
      told[i].done = true;
      told[i].ok = result->ok();
    }
    tell_index_rebuild(told[i]);
  };

  ntx::RunFile runs(dbf::base_name(builds.front().path), [&builds] { return make_run_file(builds.front().path); });
  // Each sort takes its share of the bound, or what the table's records
  // take where that is less: a work table of a few rows asks for a few
  // pages, not the bound (records another open appends meanwhile go to a
  // run, as a large table's do).
  const size_t share = (g_sort_memory ? g_sort_memory : kGroupSortMemory) / builds.size();
  const uint32_t records = table_.record_count();
  std::vector<std::unique_ptr<ntx::EntrySort>> sorts;
  for (const IndexBuild& b : builds) {
    const size_t memory = std::min(share, ntx::EntrySort::memory_for(b.expr.length(), records));
    sorts.push_back(std::make_unique<ntx::EntrySort>(b.expr.length(), b.descending, b.unique, memory, runs));
  }
  tell(0, nullptr);
  std::string key;
  Status added;
  Status st = table_.scan(1, [&](uint32_t recno, std::string_view rec) {
    for (size_t i = 0; i < builds.size() && added.ok(); ++i) {
      builds[i].expr.eval_into(rec, recno, key);
      added = sorts[i]->add(key.data(), recno);
    }
    return added.ok();
  });
  if (st.ok()) st = added;
  if (!st.ok()) {
    tell(0, &st);
    return st;
  }

  for (size_t i = 0; i < builds.size(); ++i) {
    const IndexBuild& b = builds[i];
    if (i > 0) tell(i, nullptr);
    uint64_t count = 0;
    st = sorts[i]->finish(count);
    // An order of this area on the file is replaced by the new index; an
    // open of it anywhere else keeps it from being built (Locked).
    const ntx::NtxFile* replacing = nullptr;
    for (const auto& order : orders_)
      if (order->file_id() == file_id_of(b.path)) replacing = order.get();
    auto f = std::make_unique<ntx::NtxFile>();
    const auto source = [&sort = *sorts[i]](ntx::NtxPageWriter& writer) {
      return sort.read_out([&writer](const char* k, uint32_t recno) { return writer.add(k, recno); });
    };
    if (st.ok()) st = f->create_from(b.path, b.expr, b.descending, b.unique, count, source, order_options(), replacing);
    sorts[i].reset();  // its memory goes before the next index's
    tell(i, &st);
    if (!st.ok()) return st;
    opened.push_back(std::move(f));
  }
  return Status();
}

Status WorkArea::index_on(std::string_view key_expr, const std::string& path, bool descending, bool unique) {
  return index_on_all({{.file = path, .key = std::string(key_expr), .descending = descending, .unique = unique}});
}

Status WorkArea::index_on_all(const std::vector<IndexDef>& indexes) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  std::vector<IndexBuild> builds;
  for (const IndexDef& d : indexes) {
    IndexBuild b{.path = d.file, .descending = d.descending, .unique = d.unique};
    if (Status st = ntx::KeyExpr::compile(d.key, key_fields(), b.expr); !st.ok())
      return Status::named(Status::Kind::InvalidArgument, dbf::base_name(d.file), st);
    builds.push_back(std::move(b));
  }
  std::vector<std::unique_ptr<ntx::NtxFile>> opened;
  Status st = build_indexes(builds, opened);
  if (opened.empty()) return st;
  orders_ = std::move(opened);
  order_ = 1;
  Status moved = go_top();
  return st.ok() ? moved : st;
}

void WorkArea::unfit_members(const std::vector<std::string>& open_paths, std::vector<IndexBuild>& out) {
  const uint64_t generation = table_.generation();
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  for (const std::string& p : open_paths) seen.push_back(file_id_of(p));
  for (const IndexBuild& b : out) seen.push_back(file_id_of(b.path));
  for (const GroupIndex& member : index_group(table_.path(), generation)) {
    const std::pair<uint64_t, uint64_t> id = file_id_of(member.path);
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    const IndexState why = state_of(ntx::ntx_fit(member.path, generation));
    if (why != IndexState::Interrupted && why != IndexState::Misfit && why != IndexState::Rewritten) continue;
    // One whose key does not read on this table's fields is another table's
    // after all (named like it): left alone.
    ntx::IndexDefinition d;
    if (!ntx::index_definition(member.path, key_fields(), d).ok()) continue;
    out.push_back(
        {.path = member.path, .expr = std::move(d.expr), .descending = d.descending, .unique = d.unique, .told = why});
  }
}

Status WorkArea::rebuild_index_group(const std::vector<IndexDef>& wanted) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (!table_.exclusive() || table_.read_only()) return Status::invalid(table_.name(), CauseId::OpenedReadOnly);
  if (Status st = flush(); !st.ok()) return st;
  // The area as it stands, to be given back.
  std::vector<std::string> paths;
  for (const auto& order : orders_) paths.push_back(order->path());
  const int controlling = order_;
  const uint32_t at = eof_ ? 0 : recno_;
  orders_.clear();
  order_ = 0;
  // Judged with no order open: an open of this area would keep the file's
  // lock from the look.
  const uint64_t generation = table_.generation();
  std::vector<IndexBuild> builds;
  auto take = [&](const std::string& path, const IndexDef* def) -> Status {
    const IndexState why = state_of(ntx::ntx_fit(path, generation));
    if (why == IndexState::Fits) return Status();
    IndexBuild b{.path = path, .told = why};
    if (def != nullptr) {
      b.descending = def->descending;
      b.unique = def->unique;
      if (Status st = ntx::KeyExpr::compile(def->key, key_fields(), b.expr); !st.ok())
        return Status::named(Status::Kind::InvalidArgument, dbf::base_name(path), st);
    } else {
      ntx::IndexDefinition d;
      if (Status st = ntx::index_definition(path, key_fields(), d); !st.ok()) return st;
      b.expr = std::move(d.expr);
      b.descending = d.descending;
      b.unique = d.unique;
    }
    builds.push_back(std::move(b));
    return Status();
  };
  Status st;
  for (const IndexDef& d : wanted)
    if (st.ok()) st = take(d.file, &d);
  for (const std::string& p : paths)
    if (st.ok() && std::none_of(builds.begin(), builds.end(), [&](const IndexBuild& b) { return b.path == p; }))
      st = take(p, nullptr);
  if (st.ok()) unfit_members({}, builds);
  std::vector<std::unique_ptr<ntx::NtxFile>> opened;
  if (st.ok()) st = build_indexes(builds, opened);
  opened.clear();
  // Given back: the orders the area had, in their order, and its record.
  for (const std::string& p : paths) {
    Status added = add_order(p);
    if (st.ok()) st = added;
  }
  order_ = static_cast<size_t>(controlling) <= orders_.size() ? controlling : (orders_.empty() ? 0 : 1);
  Status moved = at != 0 ? go_to(at) : go_top();
  return st.ok() ? moved : st;
}

bool WorkArea::orders_unusable() const {
  for (const auto& order : orders_)
    if (order->found_unusable()) return true;
  return false;
}

Status WorkArea::add_order(const std::string& path) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  ntx::NtxOpenOptions options = order_options();
  // An index left midway by a program that died is built again when no
  // other open can be using it.
  // It is told before the build and after, so that the build can be shown
  // while it runs.
  // So is one from before this open took rows past the count into the
  // table: it lacks their keys.
  IndexRebuild told{.index = path, .table = table_.path()};
  if (table_.rows_taken_in() > 0) told.why = IndexState::Rewritten;
  if (table_.exclusive() && !table_.read_only()) {
    options.rebuild_from = [this, &told, &path](const ntx::KeyExpr& expr, Entries& out) {
      // Marked, rather than cut short, by a reader that found it not fitting.
      if (told.why == IndexState::Interrupted && ntx::ntx_fit(path, table_.generation()) == ntx::IndexFit::Misfit)
        told.why = IndexState::Misfit;
      // A mark on one index of the table is a mark on its group: the rest
      // of it is built again with it.
      if (told.why != IndexState::Rewritten) {
        std::vector<std::string> open_paths = {path};
        for (const auto& order : orders_) open_paths.push_back(order->path());
        std::vector<IndexBuild> rest;
        std::vector<std::unique_ptr<ntx::NtxFile>> built;
        unfit_members(open_paths, rest);
        if (Status st = build_indexes(rest, built); !st.ok()) return st;
      }
      tell_index_rebuild(told);
      told.done = true;
      return build_entries(expr, out);
    };
    options.rebuild_unless_current = table_.rows_taken_in() > 0;
  }
  // An update left midway by a writer that died is put back from the
  // table's journal where it can be, before the index is refused or built.
  if (!table_.read_only()) options.recover = [this] { return put_back_update(); };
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
  if (n < 0 || n > order_count()) return Status::invalid(table_.name(), CauseId::NoOrder, {{"number", n}});
  if (Status st = flush(); !st.ok()) return st;
  order_ = n;
  return Status();
}

}  // namespace tables
