// Stand-in for the package's store library: the current store and the
// firm's list of stores.
//
// The list is the firm's register of store objects, SP_OB.DBF in the data
// folder (code SIFRA_, name NAZIV1_, kind OZNAK_), kept by the bookkeeping
// and only read here (shared, read-only; the caller's selection is kept).
// The current store is the one the package's server registered (the public
// DB_objekt), else the register's own store (the public MAG); its name and
// kind come from its record of the list, found by exact code.
#pragma once

#include <string>
#include <vector>

#include "runtime/status.h"
#include "runtime/value.h"

namespace package {

struct Store {
  std::string code;  // as stored (two characters)
  std::string name;  // as stored
  std::string kind;  // "R0", "P6", "K1", "U1", ...
};

// OBJEKAT_OSIFRA / OBJEKAT_ONAZIV / OBJEKAT_OTIP: the current store's code,
// name and kind; name and kind are "" when the list has no such store.
Store current_store();
rt::Value OBJEKAT_OSIFRA(const rt::Args& args);
rt::Value OBJEKAT_ONAZIV(const rt::Args& args);
rt::Value OBJEKAT_OTIP(const rt::Args& args);

// The whole list in record order; NotFound when SP_OB.DBF is missing, the
// table engine's status when it cannot be opened or read through (a damaged
// file). The package's functions below see such a list as empty.
rt::Status read_store_list(std::vector<Store>& stores);

// SYS_ARRAY_SPISKA_OBJEKATA(): one array {code, name, kind} per store, in
// the list's record order; the empty array when the list is missing or
// cannot be opened.
rt::Value SYS_ARRAY_SPISKA_OBJEKATA(const rt::Args& args);

}  // namespace package
