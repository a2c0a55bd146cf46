// Temporary tables of one call, named by GDE_TMP, removed with their index
// files when the call is over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/temp_names.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"

namespace invoices::schoolbooks {

class ScratchTables {
 public:
  ScratchTables() = default;
  ScratchTables(const ScratchTables&) = delete;
  ScratchTables& operator=(const ScratchTables&) = delete;
  ~ScratchTables() {
    for (const std::string& name : names_) {
      // A scratch table left behind is made anew by the next run.
      (void)rt::erase_file(tables::table_path(name));
      (void)rt::erase_file(tables::index_path(name));
    }
  }

  // A new name for the prefix (no extension).
  std::string add(std::string_view prefix) {
    names_.push_back(base::GDE_TMP(prefix));
    return names_.back();
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace invoices::schoolbooks
