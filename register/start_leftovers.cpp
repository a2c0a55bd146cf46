#include "register/start_leftovers.h"

#include <string>
#include <vector>

#include "platform/base/program_services.h"
#include "register/setup/current_operator.h"
#include "register/table_names.h"
#include "register/tables/customer_tables.h"
#include "runtime/folders.h"
#include "settings/store/settings_loader.h"

namespace mostran {

void remove_start_leftovers() {
  std::vector<std::string> files = register_file_names();
  files.push_back(db::kSecondAccounts);
  files.push_back(db::kSecondAccountsByCustomer);
  for (const std::string& file : files) rt::remove_abandoned_temporaries_of(rt::resolve_path(file));
  for (const std::string& settings :
       {settings::store::kasa_ini_path(), rt::resolve_in(base::GDE_EXE(), "ComPort.INI"), setup::user_tmp_path()})
    rt::remove_abandoned_temporaries_of(settings);
}

}  // namespace mostran
