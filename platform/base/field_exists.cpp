/*
 * Trims spaces from both ends of a field name, then asks the work areas whether the selected table
 * has that field.
 */
#include "platform/base/field_exists.h"

#include "platform/tables/work_areas.h"

namespace base {

bool POSTOJI_POLJE(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return false;
  return tables::field_exists(name);
}

}  // namespace base
