#include "invoices/schoolbooks/delivered_goods.h"

#include <optional>
#include <vector>

#include "invoices/documents/invoice_listing.h"
#include "invoices/documents/store_kinds.h"
#include "invoices/documents/store_tables.h"
#include "invoices/options/invoice_options.h"
#include "platform/package/shared_variables.h"
#include "platform/base/temp_names.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {

namespace docs = invoices::documents;
namespace vars = package::vars;

namespace {

constexpr const char* kPublisherView = "IZDAVAC-KNJIZARA";

struct GoodsList {
  std::string mode;          // listarobe
  std::string removed_mark;  // rows with this mark leave the list; "" keeps all
  std::string publisher_title;
  std::string buyer_title;
  // Not a literal type, so no compiler tries the table at compile time:
  // clang 14, the fuzzing build's compiler, crashes doing so.
  ~GoodsList() {}
};

const std::vector<GoodsList>& goods_lists() {
  static const std::vector<GoodsList> lists = {
      {"ISPORUCENO-NEISPORUCENO", "", "LISTA ISPORUČENIH I NEISPORUČENIH ARTIKALA OD IZDAVAČA"_w,
       "LISTA ISPORUČENIH I NEISPORUČENIH ARTIKALA KUPCU"_w},
      {"ISPORUCENO", "NEISPORUČENO"_w, "LISTA ISPORUČENIH I PRIMLJENIH ARTIKALA OD IZDAVAČA"_w,
       "LISTA ISPORUČENIH I PREDATIH ARTIKALA KUPCU"_w},
      {"NEISPORUCENO", "ISPORUČENO"_w, "LISTA NEISPORUČENIH ARTIKALA OD IZDAVAČA"_w,
       "LISTA NEISPORUČENIH ARTIKALA KUPCU"_w},
  };
  return lists;
}

// FAKTURA_STAMPA__ISPORUCENO with the store kind handed on (the export reads
// xTIP). Its own variables end at its return, as an export's do.
rt::Value list_goods(const std::string& list, const std::string& items, const std::string& store_kind);

// Marks every item of the selected items table, removes the rows the mode
// leaves out and gives the list's title (none for an unknown mode).
tables::Status mark_and_keep(bool publisher_view, const std::string& mode, std::string& title) {
  tables::Status st = tables::for_each_record([&] {
    return tables::replace("BRJ1_", rt::Value(delivery_mark(publisher_view, tables::field_text_as_stored("FLAG_"))));
  });
  title.clear();
  for (const GoodsList& list : goods_lists()) {
    if (mode != list.mode) continue;
    if (st.ok() && !list.removed_mark.empty()) {
      st = tables::delete_for([&] { return tables::field_text_trimmed("BRJ1_") == list.removed_mark; });
      if (st.ok()) st = tables::pack();
      if (st.ok()) st = tables::commit_all();
    }
    title = publisher_view ? list.publisher_title : list.buyer_title;
    break;
  }
  return st;
}

}  // namespace

std::string delivery_mark(bool publisher_view, std::string_view flag) {
  const bool delivered = publisher_view ? flag != "X" : flag == "F";
  return delivered ? "ISPORUČENO"_w : "NEISPORUČENO"_w;
}

rt::Value FAKTURA_STAMPA_ISPORUCENO(const rt::Args& args) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };
  rt::vars::declare_private("NN", args[0]);

  const docs::InvoicingStore settled = docs::settle_store(true);
  restore();
  if (!settled.ready) return false;

  docs::InvoiceContext invoice = docs::context_for_store(settled.store);
  docs::assign_document_number(invoice);
  invoice.date = rt::Value(rt::today());
  rt::vars::assign(vars::datum_fakture, invoice.date);
  docs::assign_document_title();

  const rt::Value list(base::GDE_TMP("f1")), items(base::GDE_TMP("f2"));
  rt::vars::declare_private(vars::Fak1, list);
  rt::vars::declare_private(vars::Fak2, items);
  if (!docs::fill_work_tables(list.as_text(), items.as_text(), invoice)) {
    restore();
    return false;
  }
  (void)list_goods(list.as_text(), items.as_text(), invoice.store_kind);  // its boxes said what went wrong
  restore();
  return {};
}

rt::Value FAKTURA_STAMPA__ISPORUCENO(const rt::Args& args) {
  return list_goods(args[0].text_or(""), args[1].text_or(""), rt::vars::get(vars::xTIP).text_or(""));
}

namespace {

rt::Value list_goods(const std::string& list, const std::string& items, const std::string& store_kind) {
  rt::vars::PrivateFrame own;
  tables::KeepSelection keep;
  const std::optional<docs::SummedItems> sums =
      docs::start_listing(list, items, {.no_items_text = "Faktura nema upisane stavke artikala"});
  if (!sums) return false;

  const std::string mode = options::goods_list_mode(options::read_option("listarobe"));
  rt::vars::assign("listarobe", rt::Value(mode));
  const bool publisher_view = rt::vars::get("NN").text_or("") == kPublisherView;
  std::string title;
  tables::Status st = mark_and_keep(publisher_view, mode, title);
  // The delivered rows before the undelivered ones (the index ends at the top).
  const std::string by_mark = base::GDE_TMP("z");
  rt::vars::assign("znakntx", rt::Value(by_mark));
  if (st.ok()) st = tables::index_on("BRJ1_", by_mark);
  if (!st.ok()) return docs::abandon_listing(items, st);

  const bool retail = docs::sells_at_retail_price(store_kind);
  rt::vars::assign("NASLOV_DOKUMENTA", rt::Value((retail ? "(MP) " : "(VP) ") + title));
  docs::assign_sum_captions(retail);
  return docs::finish_listing(*sums, FAKTURA_FR_STAMPA_ISPORUCENO, retail);
}

}  // namespace

rt::Value FAKTURA_FR_STAMPA_ISPORUCENO(const rt::Args& args) {
  const int number = static_cast<int>(args[0].number_or(0));
  if (number != 1 && number != 2) return false;
  return docs::show_in_engine("FAKTURA_KNJIGE_ISPORUCENO" + std::to_string(number) + ".FR3",
                              "FAKTURA_FR_STAMPA_ISPORUCENO");
}

}  // namespace invoices::schoolbooks
