/*
 * Reads the firm's store register SP_OB.DBF into Store records and finds the current store from
 * the public server variables. read_store_list is the one place that opens the table. read_stores
 * turns its failures into an empty list. current_store, the OBJEKAT_ functions and
 * SYS_ARRAY_SPISKA_OBJEKATA read the file again on each call.
 */
#include "platform/package/store_library.h"

#include <vector>

#include "platform/base/held_table.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {

constexpr const char* kStoreList = "SP_OB.DBF";

// The list as the package's functions see it: empty when it cannot be read.
std::vector<Store> read_stores() {
  std::vector<Store> stores;
  if (!read_store_list(stores).ok()) stores.clear();
  return stores;
}

std::string current_code() {
  // DB_objekt wins unless it is blank after trimming; only then is MAG used. The code is returned
  // untrimmed, so it must match SIFRA_ character for character.
  std::string code = rt::vars::get("DB_objekt").text_or("");
  if (rt::alltrim(code).empty()) code = rt::vars::get("MAG").text_or("");
  return code;
}

}  // namespace

rt::Status read_store_list(std::vector<Store>& stores) {
  stores.clear();
  const std::string path = rt::in_data_dir(kStoreList);
  if (!rt::file_exists(path)) return rt::Status::not_found(kStoreList, rt::CauseId::FileIsMissing);
  // Restores the caller's selected area on return, on every path below.
  tables::KeepSelection keep;
  tables::Status s =
      base::use_table(kStoreList, {.alias = "SP_OB_LIB", .exclusive = false, .read_only = true, .new_area = true});
  if (!s.ok()) {
    // The failed open's status is returned, after the engine's network-error flag is cleared.
    tables::set_neterr(false);
    return s;
  }
  s = tables::for_each_record([&] {
    // Texts are taken as stored, trailing blanks included, e.g. the full 30 characters of a
    // NAZIV1_ field.
    stores.push_back({tables::field_text_as_stored("SIFRA_"), tables::field_text_as_stored("NAZIV1_"),
                      tables::field_text_as_stored("OZNAK_")});
    return tables::Status();
  });
  (void)tables::close_area();  // opened read-only
  return s;
}

Store current_store() {
  // When no record matches, the code is kept and name and kind stay "".
  Store store{.code = current_code(), .name = "", .kind = ""};
  for (const Store& s : read_stores())
    if (s.code == store.code) return s;
  return store;
}

rt::Value OBJEKAT_OSIFRA(const rt::Args&) { return current_store().code; }
rt::Value OBJEKAT_ONAZIV(const rt::Args&) { return current_store().name; }
rt::Value OBJEKAT_OTIP(const rt::Args&) { return current_store().kind; }

rt::Value SYS_ARRAY_SPISKA_OBJEKATA(const rt::Args&) {
  rt::ValueList list;
  for (const Store& s : read_stores()) list.push_back(rt::Value::array({s.code, s.name, s.kind}));
  return rt::Value::array(std::move(list));
}

}  // namespace package
