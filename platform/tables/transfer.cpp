/*
 * Builds new table files from a work area and fills a work area from another file. copy_records
 * and total_records begin a dbf::TableWriter with a's header bytes and record length, walk a with
 * for_each in one go, add records to the writer and finish it only if every step succeeded.
 * append_records scans the source file and builds each target record from a's blank record by
 * field matching, appending and putting it through the work area, then flushing. The first failing
 * Status stops the later steps and is returned.
 */
#include "platform/tables/transfer.h"

#include "platform/tables/dbf/table.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/ntx/key_expr.h"

namespace tables {

Status copy_records(WorkArea& a, const std::string& path, const Condition& cond) {
  dbf::TableWriter w;
  Status st = w.begin(path, a.table().header_bytes(), a.table().record_length(), true);
  // An empty cond lets every record through; a record that fails cond yields an ok Status, so the
  // walk goes on to the next one.
  if (st.ok()) st = a.for_each([&] { return !cond || cond() ? w.add(a.record()) : Status(); }, WorkArea::Walk::InOneGo);
  if (st.ok()) st = w.finish();
  return st;
}

Status append_records(WorkArea& a, const std::string& path) {
  dbf::Table source;
  if (Status st = source.open(path, {.exclusive = false, .read_only = true}); !st.ok()) return st;
  // For each field of a, the source field it takes its value from (-1: none).
  const auto& to = a.fields();
  const auto& from = source.fields();
  // A field of a type this engine does not read (a memo's block number)
  // means nothing in another table: it stays blank.
  auto kind = [](char type) { return dbf::is_number_type(type) ? 'N' : type; };
  auto readable = [](char type) { return type == 'C' || type == 'D' || type == 'L' || dbf::is_number_type(type); };
  std::vector<int> match(to.size(), -1);
  for (size_t i = 0; i < to.size(); ++i) {
    int j = dbf::find_field(from, to[i].name);
    // A field is matched only when the target's type is readable and the kinds agree; a target
    // memo field always stays at -1 and so blank.
    if (j >= 0 && readable(to[i].type) && kind(from[static_cast<size_t>(j)].type) == kind(to[i].type)) match[i] = j;
  }
  std::string blank(a.table().blank_record());
  std::string rec;
  Status failed;
  // A failure inside the callback is kept in failed and ends the scan by returning false; it is
  // checked after scan returns.
  Status st = source.scan(1, [&](uint32_t recno, std::string_view src) {
    if (src[0] == '*' && deleted_hidden()) return true;
    rec = blank;
    // Only the deletion mark is carried over: a source flag of '*' stays '*', and any other flag
    // byte becomes ' '.
    rec[0] = src[0] == '*' ? '*' : ' ';
    for (size_t i = 0; i < to.size(); ++i) {
      if (match[i] < 0) continue;
      const dbf::Field& f = from[static_cast<size_t>(match[i])];
      const std::string_view bytes = src.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
      if (dbf::is_number_type(f.type) && dbf::number_bytes(bytes) == dbf::NumberBytes::NoNumber) {
        // No number to copy: it stays no number, its bytes kept where they fit.
        const std::string none = f.width == to[i].width ? std::string(bytes) : std::string(to[i].width, '*');
        rec.replace(static_cast<size_t>(to[i].offset), none.size(), none);
        continue;
      }
      rt::Value v = dbf::read_value(f, src);
      if (Status w = dbf::write_value(to[i], v, rec); !w.ok()) {
        failed = Status::invalid(a.table().name(), CauseId::RecordOfTable,
                                 {{"recno", recno}, {"table", source.name()}, {"cause", w}});
        return false;
      }
    }
    failed = a.append_blank();
    if (failed.ok()) failed = a.put_record(rec);
    return failed.ok();
  });
  // The flush runs even after a failure, so records already appended are flushed; an earlier
  // failure is returned in place of the flush's status.
  if (st.ok()) st = failed;
  Status flushed = a.flush();
  return st.ok() ? flushed : st;
}

Status total_records(WorkArea& a, std::string_view key_expr, const std::string& path,
                     const std::vector<std::string>& sum_fields) {
  std::string name = dbf::base_name(path);
  ntx::KeyExpr expr;
  if (Status st = ntx::KeyExpr::compile(key_expr, a.key_fields(), expr); !st.ok())
    return Status::named(Status::Kind::InvalidArgument, name + ": TOTAL ON", st);
  std::vector<int> sums_at;
  for (const std::string& f : sum_fields) {
    int i = a.field_index(f);
    if (i < 0 || !dbf::is_number_type(a.fields()[static_cast<size_t>(i)].type))
      return Status::invalid(name + ": TOTAL", CauseId::NotNumericFieldOf, {{"field", f}, {"table", a.table().name()}});
    sums_at.push_back(i);
  }

  dbf::TableWriter w;
  Status st = w.begin(path, a.table().header_bytes(), a.table().record_length(), true);
  if (!st.ok()) return st;
  std::string group_key, group_rec;
  // Summed exactly as stored: the total of amounts is never a para off.
  std::vector<rt::Exact> sums(sums_at.size());
  bool open_group = false;
  // Reads field i of the current record as an exact value, the form the sums are kept in.
  auto stored = [&](int i) { return a.get_exact(i); };
  auto emit = [&]() -> Status {
    // The output record is written undeleted even when the run's first record was deleted.
    group_rec[0] = ' ';
    for (size_t k = 0; k < sums_at.size(); ++k) {
      const dbf::Field& f = a.fields()[static_cast<size_t>(sums_at[k])];
      if (Status s = dbf::write_exact(f, sums[k], group_rec); !s.ok())
        return Status::named(Status::Kind::InvalidArgument, name + ": TOTAL", s);
    }
    return w.add(group_rec);
  };
  auto each = [&]() -> Status {
    std::string key = expr.eval(a.record(), a.recno());
    // Keys A, A, B: the first A opens a group, the second adds to its sums, and B writes group A
    // and opens B.
    if (open_group && key == group_key) {
      for (size_t k = 0; k < sums_at.size(); ++k) sums[k] += stored(sums_at[k]);
      return Status();
    }
    if (open_group) {
      if (Status s = emit(); !s.ok()) return s;
    }
    open_group = true;
    group_key = std::move(key);
    group_rec.assign(a.record());
    for (size_t k = 0; k < sums_at.size(); ++k) sums[k] = stored(sums_at[k]);
    return Status();
  };
  st = a.for_each(each, WorkArea::Walk::InOneGo);
  // The last open group is written only after the walk; with no visible records nothing is added
  // and the file holds just the header.
  if (st.ok() && open_group) st = emit();
  if (st.ok()) st = w.finish();
  return st;
}

}  // namespace tables
