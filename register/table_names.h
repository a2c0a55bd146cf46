// The register's table names: public named variables holding the file names
// of the register's tables and indexes (formed from the register number KAS),
// of the store's article table (formed from the store code MAG) and of the
// shared customer tables (fixed), and the work-area numbers in which the host
// opens six of them.
//
// A store code or register number forms file names only when it consists of
// ASCII letters and digits (the empty text included). Otherwise the names
// formed from it are left empty, so the tables count as missing and the
// database check falls back to store 11 and register 11.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace mostran {

// The store code and register number of the default database.
inline constexpr const char* kDefaultCode = "11";

// True when code may become part of a file name: letters and digits only.
bool safe_file_code(std::string_view code);

// The table-name variables for register `kas` and store `mag`, declared
// public with their values: the register's names ("KASA_" + kas + ".DBF",
// ...), the store's names ("KROBA_" + mag + ".DBF", ...) and the customer
// names. A code that safe_file_code refuses leaves its names empty. Sets
// neither MAG, KAS nor the work-area numbers.
void set_register_names(const std::string& kas);
void set_store_names(const std::string& mag);
void set_customer_names();

// The file names the table-name variables hold now, the empty ones left out.
std::vector<std::string> register_file_names();

// KASA_DBF_NAZIV(): reloads the settings (KASA_INIT_INI) and sets MAG, KAS,
// every table-name variable and the work-area numbers from the store code
// cObjekat_Kase and register number cBroj_Kase. Returns NIL.
rt::Value KASA_DBF_NAZIV(const rt::Args& args);

}  // namespace mostran
