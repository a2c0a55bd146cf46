// The work area's index orders: INDEX ON, opening an index (built again
// when one was left midway), and the controlling order.
#include "platform/tables/work_area.h"

#include <sys/stat.h>

#include <utility>

#include "platform/tables/dbf/table_writer.h"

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

Status WorkArea::index_on(std::string_view key_expr, const std::string& path, bool descending, bool unique) {
  if (!used()) return Status::invalid("", CauseId::NoTableInUse);
  if (Status st = flush(); !st.ok()) return st;
  ntx::KeyExpr expr;
  if (Status st = ntx::KeyExpr::compile(key_expr, key_fields(), expr); !st.ok())
    return Status::named(Status::Kind::InvalidArgument, dbf::base_name(path), st);
  Entries entries;
  if (Status st = build_entries(expr, entries); !st.ok()) return st;
  if (Status st = table_.stamp_generation(); !st.ok()) return st;
  // An order of this area on the file is replaced by the new index; an
  // open of it anywhere else keeps it from being built (Locked).
  const ntx::NtxFile* replacing = nullptr;
  if (struct stat st {}; ::stat(path.c_str(), &st) == 0)
    for (const auto& order : orders_)
      if (order->file_id() == std::pair<uint64_t, uint64_t>(st.st_dev, st.st_ino)) replacing = order.get();
  auto f = std::make_unique<ntx::NtxFile>();
  if (Status st = f->create(path, expr, descending, unique, std::move(entries), order_options(), replacing); !st.ok())
    return st;
  orders_.clear();
  orders_.push_back(std::move(f));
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
