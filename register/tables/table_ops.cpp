#include "register/tables/table_ops.h"

#include <memory>

#include "platform/base/boxes.h"
#include "platform/tables/work_areas.h"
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
    base::C__GRESKA(st.message(), "FORMIRANJE TABELE " + name);
  return false;
}

bool held_elsewhere(const ::tables::Status& st) {
  return st.kind() == ::tables::Status::Kind::Locked || st.kind() == ::tables::Status::Kind::InvalidArgument;
}

namespace {

// Runs the steps of a build on the table open in the selected area.
bool purge_and_index(const BuildPlan& plan) {
  if (plan.purge) {
    if (!::tables::delete_for(plan.purge).ok()) return false;
    if (!::tables::pack().ok()) return false;
    if (!::tables::commit().ok()) return false;
  }
  if (plan.erase_indexes_first) {
    // Each index is written whole below, whether or not the old file went.
    for (const IndexSpec& ix : plan.indexes) (void)rt::erase_file(ix.file);
  }
  for (const IndexSpec& ix : plan.indexes)
    if (!::tables::index_on(ix.key, ix.file).ok()) return false;
  return ::tables::commit_all().ok();
}

}  // namespace

bool build_indexes(const BuildPlan& plan) {
  ::tables::KeepSelection keep;
  if (!data_file_exists(plan.table)) return false;
  for (const IndexSpec& ix : plan.indexes)
    if (ix.file.empty()) return false;
  ::tables::UseOptions exclusive_new;
  exclusive_new.exclusive = true;
  exclusive_new.new_area = true;
  if (!::tables::use(plan.table, exclusive_new).ok()) return false;
  bool built = purge_and_index(plan);
  bool closed = ::tables::close_area().ok();
  return built && closed;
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
