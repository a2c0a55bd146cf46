/*
 * Settles the current store before any invoice is written. It publishes the store's identity and
 * its invoice table names as variables, then refuses a store code that cannot be used in a file
 * name and a store missing from the firm's store list. When the list or items table is missing it
 * makes both, asking first only on request, and then runs the package's table correction. It
 * succeeds only if both tables and their three indexes exist afterwards. The caller's selected
 * work area is restored on every path.
 */
#include "invoices/documents/store_tables.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_tables.h"
#include "platform/package/shared_variables.h"
#include "platform/package/store_library.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace vars = package::vars;

namespace {

// Every character must be an ASCII letter or digit, so a code like "../" is refused; an empty code
// passes, since all_of holds on an empty range.
bool names_a_file(const std::string& code) {
  return std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool exists(const std::string& file) { return rt::file_exists(rt::in_data_dir(file)); }

// The invoicing store must be in the firm's store list: without its record
// the document would have no seller, and an empty store kind would value it
// wrongly. False after a box when the list cannot be read or lacks the store.
bool store_listed(const std::string& code) {
  std::vector<package::Store> stores;
  if (const rt::Status read = package::read_store_list(stores); !read.ok()) {
    if (!base::held_by_another(read)) base::table_failure_box(read, "SPISAK OBJEKATA");  // else told already
    return false;
  }
  if (std::any_of(stores.begin(), stores.end(), [&](const package::Store& s) { return s.code == code; })) return true;
  base::C_GRESKA("U Registru objekata firme ne postoji upisan objekat sa šifrom "_w + code + "\r\n(SP_OB.DBF)",
                 "STOP");
  return false;
}

}  // namespace

rt::Value FAKTURA_DATABASE(const rt::Args& args) {
  // Only a logical .T. asks first: no argument, .F. or the text "T" all make the tables without a
  // question.
  return settle_store(args[0].is_logical() && args[0].as_logical()).ready;
}

InvoicingStore settle_store(bool ask) {
  // Variables assigned rather than made public (Spi_dokB, Spi_dokD and the like) end with this
  // frame, so they are gone once the call returns.
  rt::vars::PrivateFrame own;
  tables::KeepSelection keep;
  const package::Store store = package::current_store();
  rt::vars::set_public(vars::xMAG, rt::Value(store.code));
  rt::vars::set_public(vars::xNAM, rt::Value(store.name));
  rt::vars::set_public(vars::xTIP, rt::Value(store.kind));
  // The refusal still carries the store, so a caller can name the store that failed.
  const InvoicingStore refused{.ready = false, .store = store};

  const package::StoreTables names = package::store_tables(store.code);
  rt::vars::set_public(vars::Spi_dok, rt::Value(names.list));
  rt::vars::assign("Spi_dokB", rt::Value(names.list_number));
  rt::vars::assign("Spi_dokD", rt::Value(names.list_date));
  rt::vars::assign(vars::Sta_dok, rt::Value(names.items));
  rt::vars::assign(vars::Sta_dokB, rt::Value(names.items_number));
  rt::vars::set_public(vars::REFERAT, rt::Value("FAKTURA"));

  // Checked before anything is made, because the code becomes part of every table's file name.
  if (!names_a_file(store.code)) {
    base::C_GRESKA("Šifra objekta ne može biti ime datoteke:\r\n\""_w + store.code + "\"", "STOP");
    return refused;
  }
  if (!store_listed(store.code)) return refused;
  package::settle_archive(names);
  // The question is asked only when the list table is missing; if only the items table is missing,
  // both are made without asking.
  if (!exists(names.list) && ask &&
      !base::C__NEDA("Formiranje Spiska Faktura za objekat:;" + store.code + " " + rt::alltrim(store.name) + ";",
                     "SPISAK FAKTURA NE POSTOJI", {}, "G1"))
    return refused;
  tables::Status made;
  if (!exists(names.list) || !exists(names.items)) {
    made = package::DST_CR(names);
    tables::select_area(keep.area());
  }
  package::KOREKCIJA___DATABASE({});
  tables::select_area(keep.area());
  // Both tables and their three indexes, or a box and no invoice road.
  for (const std::string& file : {names.list, names.items, names.list_number, names.list_date, names.items_number}) {
    if (exists(file)) continue;
    base::C_GRESKA("Tabele faktura nisu napravljene:\r\n" + file + (made.ok() ? "" : "\r\n" + ui::serbian_cause(made)), "STOP");
    return refused;
  }
  return {.ready = true, .store = store};
}

}  // namespace invoices::documents
