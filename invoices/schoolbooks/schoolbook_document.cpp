#include "invoices/schoolbooks/schoolbook_document.h"

#include "invoices/documents/work_tables.h"
#include "invoices/laser/laser_driver.h"
#include "invoices/schoolbooks/scratch_tables.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {

namespace vars = package::vars;

namespace {

std::string mag_text() {
  std::string text;
  if (!rt::read_file(rt::in_data_dir("MAG"), text).ok()) return "";
  return rt::alltrim(text.substr(0, text.find_first_of("\r\n")));
}

std::string date_text(const char* name) {
  const rt::Value v = rt::vars::get(name);
  return v.is_date() ? rt::dtoc(v.as_date()) : rt::dtoc(rt::Date());
}

// The items work table indexed on the number; false after a box when it
// cannot be opened or holds no item.
bool index_items(const std::string& items, const std::string& index) {
  if (!tables::use(items, {.alias = "oRADNA", .exclusive = true, .new_area = true}).ok()) {
    work_table_unavailable(items);
    return false;
  }
  const bool any = tables::reccount() > 0;
  const bool indexed = any && tables::index_on("BRJ0_", index).ok();
  (void)tables::close_area();  // the index is its own file; the table was only read
  if (!any)
    base::C__GRESKA("Dokument nema upisane stavke artikala", "STOP", {}, "C");
  else if (!indexed)
    work_table_unavailable(index);
  return indexed;
}

// The variables the laser print and the package's document services read:
// the document in the work tables, not in the store's archive.
void point_print_at(const SchoolbookDocument& d, const std::string& list, const std::string& items,
                    const std::string& index) {
  rt::vars::declare_private("Sta_dok_s", rt::Value(11));
  rt::vars::declare_private(vars::Sta_dok, rt::Value(items));
  rt::vars::declare_private(vars::Sta_dokB, rt::Value(index));
  rt::vars::declare_private(vars::Spi_dok_s, rt::Value(tables::current_area()));
  rt::vars::declare_private(vars::Spi_dok, rt::Value(list));
  rt::vars::declare_private("OTIP", rt::Value("R0"));
  rt::vars::declare_private("ZNAK", rt::Value("4"));
  rt::vars::declare_private("OBJEKATIME", rt::Value(store_name_from_mag()));
  rt::vars::set_public(vars::naziv_dokumenta, rt::Value(d.title));
  rt::vars::set_public(vars::xKupac, rt::Value(d.buyer_kind));
  rt::vars::set_public(vars::xSifraKupca, rt::Value(d.buyer_code));
  rt::vars::set_public(vars::xVrstaKupca, rt::Value(d.buyer_kind));
}

}  // namespace

std::string store_code_from_mag() { return rt::strzero(rt::val(mag_text()), 2); }

std::string store_name_from_mag() { return mag_text(); }

std::string start_document() {
  rt::vars::assign(vars::REFERAT, rt::Value("FAKTURA"));
  const std::string store = store_code_from_mag();
  rt::vars::assign(vars::xMAG, rt::Value(store));
  return store;
}

documents::InvoiceContext document_context(const std::string& store) {
  documents::InvoiceContext invoice = documents::context_from_variables();
  invoice.store = store;
  return invoice;
}

void work_table_unavailable(const std::string& file) {
  tables::set_neterr(false);
  base::C__GRESKA("Radna tabela fakture se ne može otvoriti:;"_w + file, "STOP", {}, "C");
}

std::string period_line() { return std::string(12, ' ') + date_text("DATUM1") + " " + date_text("DATUM2"); }

void print_and_archive(SchoolbookDocument d) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };
  ScratchTables work;
  const std::string list = work.add("f1"), items = work.add("f2"), index = work.add("fb");
  rt::vars::declare_private(vars::Fak1, rt::Value(list));
  rt::vars::declare_private(vars::Fak2, rt::Value(items));
  rt::vars::declare_private("Fak2B", rt::Value(index));

  if (!documents::make_items_table(items) || !documents::make_list_table(list)) return;
  // The items first: the header row takes their total. Without items, or
  // without the header row, there is no document to print or to archive.
  const bool filled = d.fill_items(items, d.invoice);
  restore();
  if (!filled || !index_items(items, index)) return;
  restore();
  const bool listed = d.fill_list(list, d.invoice);
  restore();
  if (!listed) return;

  // Shared: the package's document services read the list while it is open
  // here.
  if (const tables::Status opened = base::use_table(list, {.alias = "oSPISAK", .exclusive = false, .new_area = true});
      !opened.ok()) {
    if (!base::held_by_another(opened)) work_table_unavailable(list);
    return;
  }
  tables::Status marked = tables::replace("OPST_", rt::Value(d.type_mark));
  if (marked.ok()) marked = tables::commit();
  if (!base::table_written(marked, list)) {
    (void)tables::close_area();  // the box has said the mark was not written
    return;
  }
  rt::vars::assign("xxBRJ0", tables::field_get("BRJ0_"));
  point_print_at(d, list, items, index);
  rt::invoke(laser::STAMPA_LASER, rt::Args{rt::Value("MALA")});
  if (tables::select_alias("oSPISAK")) (void)tables::close_area();  // committed above
  restore();

  // The last step: a refusal has shown its own box and there is nothing left to undo.
  (void)archive_document({.document = d.archived,
                    .number = d.invoice.number.text_or(""),
                    .store = d.invoice.store,
                    .list_file = list,
                    .items_file = items});
  restore();
}

}  // namespace invoices::schoolbooks
