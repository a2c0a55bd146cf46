/*
 * Collects the names of the files the register's start writes and has the runtime remove abandoned
 * temporaries beside each. It takes the table-name variables' files first, then each database
 * table with its index files, then three settings files.
 */
#include "register/start_leftovers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/program_services.h"
#include "register/setup/current_operator.h"
#include "register/table_names.h"
#include "register/tables/database_tables.h"
#include "runtime/folders.h"
#include "settings/store/settings_loader.h"

namespace mostran {

void remove_start_leftovers() {
  std::vector<std::string> files = register_file_names();
  // The tables and indexes no variable names.
  auto add = [&files](const std::string& file) {
    // An empty name is skipped, and a name already in the list is not added again, so a table a
    // variable already names is not tried twice.
    if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  };
  for (const db::DatabaseTable& t : db::database_tables()) {
    add(db::file_of(t));
    if (t.indexes)
      for (const db::IndexSpec& ix : t.indexes().indexes) add(ix.file);
  }
  for (const std::string& file : files) rt::remove_abandoned_temporaries_of(rt::resolve_path(file));
  for (const std::string& settings :
       {settings::store::kasa_ini_path(), rt::resolve_in(base::GDE_EXE(), "ComPort.INI"), setup::user_tmp_path()})
    rt::remove_abandoned_temporaries_of(settings);
}

}  // namespace mostran
