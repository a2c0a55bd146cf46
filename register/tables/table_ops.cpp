#include "register/tables/table_ops.h"

#include <memory>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/rows_taken_in.h"
#include "platform/base/table_failure.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace mostran::db {

std::string name_from(std::string_view var) { return rt::vars::get(var).text_or(""); }

bool data_file_exists(std::string_view name) { return !name.empty() && rt::file_exists(name); }

bool create_table(const std::string& name, const std::vector<::tables::FieldInfo>& fields) {
  if (name.empty()) return false;
  ::tables::KeepSelection keep;
  ::tables::Status st = ::tables::dbcreate(name, fields);
  if (st.ok()) return true;
  if (st.kind() == ::tables::Status::Kind::Locked)
    base::S_NET(name);
  else
    base::C__GRESKA(ui::serbian_cause(st), "FORMIRANJE TABELE " + name);
  return false;
}

bool held_elsewhere(const ::tables::Status& st) {
  return st.kind() == ::tables::Status::Kind::Locked || st.kind() == ::tables::Status::Kind::InvalidArgument;
}

namespace {

::tables::Status& build_failure() {
  static ::tables::Status failure;
  return failure;
}

// Runs the steps of a build on the table open in the selected area.
::tables::Status purge_and_index(const BuildPlan& plan) {
  if (plan.purge) {
    // A table that registers share through a link is packed in the file
    // itself; its copy comes before the marks, so a pack that cannot be
    // done leaves it as it was.
    if (::tables::Status st = ::tables::keep_copy_before_pack(); !st.ok()) return st;
    if (::tables::Status st = ::tables::delete_for(plan.purge); !st.ok()) return st;
    if (::tables::Status st = ::tables::pack(); !st.ok()) return st;
    if (::tables::Status st = ::tables::commit(); !st.ok()) return st;
  }
  if (plan.erase_indexes_first) {
    // Each index is written whole below, whether or not the old file went.
    for (const IndexSpec& ix : plan.indexes) (void)rt::erase_file(ix.file);
  }
  // The table's indexes are built together, through the one entry for a
  // group build.
  std::vector<::tables::IndexDef> group;
  for (const IndexSpec& ix : plan.indexes) group.push_back({.file = ix.file, .key = ix.key});
  if (::tables::Status st = ::tables::index_on_all(group); !st.ok()) return st;
  return ::tables::commit_all();
}

::tables::Status build(const BuildPlan& plan) {
  ::tables::KeepSelection keep;
  if (plan.table.empty()) return ::tables::Status::not_found("", rt::CauseId::NoTableNameSet);
  if (!data_file_exists(plan.table)) return ::tables::Status::not_found(plan.table + ": no such table");
  for (const IndexSpec& ix : plan.indexes)
    if (ix.file.empty()) return ::tables::Status::not_found(plan.table, rt::CauseId::IndexWithoutName);
  ::tables::UseOptions exclusive_new;
  exclusive_new.exclusive = true;
  exclusive_new.new_area = true;
  {
    // Rows the open takes in are told with those the purge below keeps.
    // Another program's open is waited for, then told, and may be tried again.
    base::TakeInsHeld held;
    if (::tables::Status st = base::use_table(plan.table, exclusive_new); !st.ok()) return st;
    tell_take_ins(held.take(), plan.purge);
  }
  ::tables::Status st = purge_and_index(plan);
  st.also(::tables::close_area());
  return st;
}

}  // namespace

bool build_indexes(const BuildPlan& plan) {
  build_failure() = build(plan);
  return build_failure().ok();
}

const ::tables::Status& last_build_failure() { return build_failure(); }

bool build_indexes_told(const BuildPlan& plan) {
  if (build_indexes(plan)) return true;
  base::index_build_failure_box(build_failure(), plan.table);
  return false;
}

void tell_take_ins(const std::vector<::tables::RowsTakenIn>& taken, const ::tables::Condition& purge) {
  for (const ::tables::RowsTakenIn& t : taken) {
    uint32_t kept = t.rows;
    for (uint32_t recno = t.first; purge && recno < t.first + t.rows; ++recno)
      if (::tables::go_to(recno).ok() && (::tables::deleted() || purge())) --kept;
    base::rows_taken_in_box(t, kept);
  }
  if (!taken.empty()) (void)::tables::go_top();
}

::tables::Condition field_is_one_of(std::string field, std::vector<std::string> values) {
  // The field's number is looked up once, on the first row.
  auto index = std::make_shared<int>(-1);
  return [field = std::move(field), values = std::move(values), index]() {
    ::tables::WorkArea& a = ::tables::area();
    if (*index < 0) *index = a.field_index(field);
    if (*index < 0 || static_cast<size_t>(*index) >= a.fields().size()) return false;
    const ::tables::dbf::Field& f = a.fields()[static_cast<size_t>(*index)];
    std::string_view rec = a.record();
    if (rec.size() < static_cast<size_t>(f.offset + f.width)) return false;
    std::string_view bytes = rec.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
    for (const std::string& v : values)
      if (bytes == v) return true;
    return false;
  };
}

}  // namespace mostran::db
