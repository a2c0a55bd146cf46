// The work area's index orders: INDEX ON, opening an index (built again
// when one was left midway), and the controlling order.
#include "platform/tables/work_area.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/tables/dbf/table_writer.h"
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

// The memory the sorts of one group build hold their keys in, all
// together: an item table of a million rows keeps two indexes' keys in
// about 32 MB, so such a table already sorts in a few runs.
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

void set_index_build_memory(size_t bytes) { g_sort_memory = bytes; }

Status WorkArea::build_group(const std::vector<IndexDefinition>& group, std::vector<Built>& built) {
  built.clear();
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  if (group.empty()) return Status();
  const std::vector<ntx::KeyField> fields = key_fields();
  std::vector<ntx::KeyExpr> exprs(group.size());
  for (size_t i = 0; i < group.size(); ++i)
    if (Status st = ntx::KeyExpr::compile(group[i].key, fields, exprs[i]); !st.ok())
      return Status::named(Status::Kind::InvalidArgument, dbf::base_name(group[i].path), st);
  if (Status st = table_.stamp_generation(); !st.ok()) return st;

  ntx::RunFile runs(dbf::base_name(group.front().path), [&group] { return make_run_file(group.front().path); });
  std::vector<std::unique_ptr<ntx::EntrySort>> sorts;
  for (size_t i = 0; i < group.size(); ++i)
    sorts.push_back(std::make_unique<ntx::EntrySort>(exprs[i].length(), group[i].descending, group[i].unique,
                                                     (g_sort_memory ? g_sort_memory : kGroupSortMemory) / group.size(),
                                                     runs));
  std::string key;
  Status added;
  Status read = table_.scan(1, [&](uint32_t recno, std::string_view rec) {
    for (size_t i = 0; i < group.size() && added.ok(); ++i) {
      exprs[i].eval_into(rec, recno, key);
      added = sorts[i]->add(key.data(), recno);
    }
    return added.ok();
  });
  if (!read.ok()) return read;
  if (!added.ok()) return added;

  for (size_t i = 0; i < group.size(); ++i) {
    const IndexDefinition& ix = group[i];
    uint64_t count = 0;
    if (Status st = sorts[i]->finish(count); !st.ok()) return st;
    // An order of this area on the file is replaced by the new index; an
    // open of it anywhere else keeps it from being built (Locked).
    Built b;
    if (struct stat st{}; ::stat(ix.path.c_str(), &st) == 0)
      for (size_t k = 0; k < orders_.size(); ++k)
        if (orders_[k]->file_id() == std::pair<uint64_t, uint64_t>(st.st_dev, st.st_ino))
          b.replaces = static_cast<int>(k);
    const ntx::NtxFile* replacing = b.replaces >= 0 ? orders_[static_cast<size_t>(b.replaces)].get() : nullptr;
    b.file = std::make_unique<ntx::NtxFile>();
    const auto source = [&sort = *sorts[i]](ntx::NtxPageWriter& writer) {
      return sort.read_out([&writer](const char* k, uint32_t recno) { return writer.add(k, recno); });
    };
    if (Status st =
            b.file->create_from(ix.path, exprs[i], ix.descending, ix.unique, count, source, order_options(), replacing);
        !st.ok())
      return st;
    sorts[i].reset();  // its memory goes before the next index's
    built.push_back(std::move(b));
  }
  return Status();
}

Status WorkArea::build_index_group(const std::vector<IndexDefinition>& group) {
  std::vector<Built> built;
  Status st = build_group(group, built);
  for (Built& b : built)
    if (b.replaces >= 0) orders_[static_cast<size_t>(b.replaces)] = std::move(b.file);
  return st;
}

Status WorkArea::index_on(std::string_view key_expr, const std::string& path, bool descending, bool unique) {
  std::vector<Built> built;
  if (Status st = build_group(
          {{.path = path, .key = std::string(key_expr), .descending = descending, .unique = unique}}, built);
      !st.ok())
    return st;
  orders_.clear();
  orders_.push_back(std::move(built.front().file));
  order_ = 1;
  return go_top();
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
      tell_index_rebuild(told);
      told.done = true;
      return build_entries(expr, out);
    };
    options.rebuild_unless_current = table_.rows_taken_in() > 0;
  }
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
