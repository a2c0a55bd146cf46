#include "invoices/documents/item_filling.h"

#include <memory>
#include <string>
#include <vector>

#include "invoices/documents/item_values.h"
#include "invoices/documents/store_kinds.h"
#include "invoices/options/invoice_options.h"
#include "invoices/documents/amount_refusals.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/temp_names.h"
#include "platform/package/shared_variables.h"
#include "platform/package/store_library.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/exact_number.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

using tables::field_number;
using tables::field_text_as_stored;
using tables::field_text_trimmed;

namespace vars = package::vars;

namespace {

constexpr const char* kArticleList = "CROBA.DBF";

// The invoice options the builder follows, read once per call.
struct Options {
  std::string polje_sifra, neisporuceno, fakturisano, brojacstavki;
};

Options read_options() {
  return {.polje_sifra = options::read_option("polje_sifra"),
          .neisporuceno = options::read_option("neisporuceno"),
          .fakturisano = options::read_option("fakturisano"),
          .brojacstavki = options::read_option("brojacstavki")};
}

// A missing wholesale price from the retail one, then a missing retail
// price from the wholesale one, written into the temporary copy; worked
// exactly on the prices as stored.
tables::Status complete_prices() {
  const rt::Exact p = tables::field_exact("PPUP_");
  if (field_number("CENA_MPR_") > 0 && field_number("CENA_VPR_") == 0) {
    const rt::Exact retail = tables::field_exact("CENA_MPR_");
    const tables::Status st = tables::replace("CENA_VPR_", retail - vat_in_price(retail, p));
    if (!st.ok()) return st;
  }
  if (field_number("CENA_VPR_") > 0 && field_number("CENA_MPR_") == 0) {
    const rt::Exact wholesale = tables::field_exact("CENA_VPR_");
    const rt::Exact vat = (wholesale * p / rt::Exact(100)).rounded(2);
    return tables::replace("CENA_MPR_", wholesale + vat);
  }
  return {};
}

// The kind of the invoicing store in the firm's list, into xTIP and the
// context; the last match wins.
void refresh_store_kind(const rt::Value& stores, InvoiceContext& invoice) {
  if (!stores.is_array()) return;
  for (const rt::Value& s : stores.as_array()) {
    if (!s.is_array() || s.as_array().size() < 3) continue;
    if (!s.as_array()[0].is_text() || s.as_array()[0].as_text() != invoice.store) continue;
    rt::vars::assign(vars::xTIP, s.as_array()[2]);
    invoice.store_kind = s.as_array()[2].text_or("");
  }
}

// An item from the current article of "RAD", appended to "STA" and valued.
tables::Status append_item(int rad, int sta, long number, const Options& options, const rt::Value& stores,
                           InvoiceContext& doc) {
  const double retail = field_number("CENA_MPR_"), wholesale = field_number("CENA_VPR_");
  double invoice = field_number("CENA_FAK_"), purchase = field_number("CENA_NAB_");
  if (purchase == 0) purchase = wholesale;
  if (invoice == 0) invoice = field_number("CENA_NAB_");
  const options::ArticleIds ids{.code = field_text_as_stored("ROBS_"),
                                .barcode = field_text_as_stored("ROBK_"),
                                .catalogue = field_text_as_stored("DOBK_"),
                                .link = field_text_as_stored("VEZA_")};
  struct Copied {
    const char* field;
    rt::Value value;
  };
  const Copied copied[] = {
      {"ROBK_", tables::field_get("ROBK_")}, {"DOBK_", tables::field_get("DOBK_")},
      {"VEZA_", tables::field_get("VEZA_")}, {"ZNAK_", tables::field_get("ZNAK_")},
      {"FLAG_", tables::field_get("FLAG_")}, {"STAT_", tables::field_get("STAT_")},
      {"GRUP_", tables::field_get("GRUP_")}, {"ROBN_", tables::field_get("ROBN_")},
      {"MERA_", tables::field_get("MERA_")}, {"TARI_", tables::field_get("TARI_")},
      {"PPUP_", tables::field_get("PPUP_")}, {"RABP_", tables::field_get("PPAP_")},
      {"KOLI_", tables::field_get("ZALI_")},
  };
  const std::string reference = field_text_trimmed("VEZA2_") + " " + field_text_trimmed("DOBS_");

  tables::select_area(sta);
  const rt::Value& date = doc.date;
  tables::Status st = tables::append_record({
      {"BRJ0_", doc.number},
      {"DAT0_", date},
      {"BRJ1_", rt::Value(reference)},
      {"DAT1_", date},
      {"VAL1_", date},
      {"OPST_", rt::Value("  ")},
      {"DOBS_", doc.buyer},
      {"DOBO_", doc.buyer_kind},
      {"MAGS_", rt::Value(doc.store)},
      {"ROBS_", rt::Value(ids.code)},
      {"DISPLAY_", rt::Value(options::display_identifier(options.polje_sifra, number, ids))},
  });
  for (const Copied& c : copied)
    if (st.ok() && !c.value.is_nil()) st = tables::replace(c.field, c.value);
  if (st.ok())
    st = tables::replace_all({{"PPAP_", rt::Value(0)},
                              {"CENA_FBR_", rt::Value(invoice)},
                              {"CENA_FAK_", rt::Value(invoice)},
                              {"CENA_NAB_", rt::Value(purchase)},
                              {"CENA_VPR_", rt::Value(wholesale)},
                              {"CENA_MPR_", rt::Value(retail)}});
  refresh_store_kind(stores, doc);
  if (st.ok()) st = tables::replace("CENA_DEV_", rt::Value(sells_at_retail_price(doc.store_kind) ? retail : wholesale));
  if (st.ok()) st = value_item_of_store(doc.store_kind);
  tables::select_area(rad);
  return st;
}

// The box for an items table that was not filled whole; the road then makes
// no invoice. An amount too wide for its field is named by the record of the
// article list it came from (`list_record`, 0 when none), not by the
// temporary table.
void items_not_written(const std::string& items, const tables::Status& st, long list_record) {
  const std::shared_ptr<const rt::Said> refusal = amount_refusal(st);
  const std::string said = refusal && list_record > 0
                               ? ui::serbian_cause(refused_in_record(*refusal, list_record, kArticleList))
                               : items + ";" + ui::serbian_cause(st);
  base::C__GRESKA("Radna tabela fakture nije napravljena:;"_w + said, "STOP", {}, "C");
}

}  // namespace

rt::Value NAPUNI_STAVKE_FAKTURA(const rt::Args& args) {
  InvoiceContext invoice = context_from_variables();
  return fill_items(args[0].text_or(""), invoice);
}

bool fill_items(const std::string& items, InvoiceContext& invoice) {
  rt::vars::PrivateFrame own;
  tables::KeepSelection keep;
  const std::string buyer = rt::alltrim(invoice.buyer.text_or(""));
  rt::vars::set_public(vars::ZBIR, rt::Value(0));
  invoice.total = 0;
  if (!rt::file_exists(rt::in_data_dir(kArticleList))) {
    base::C__GRESKA("NEMA LISTE ARTIKALA ZA FAKTURISANJE", "STOP", {}, "C");
    return false;
  }

  // The buyer's articles into a temporary copy.
  const std::string copy = base::GDE_TMP("RD");
  if (const tables::Status opened =
          base::use_table(kArticleList, {.alias = "ROBA", .exclusive = false, .new_area = true});
      !opened.ok()) {
    if (!base::held_by_another(opened)) base::table_failure_box(opened, "LISTE ARTIKALA ZA FAKTURISANJE");
    return false;
  }
  // A buyer's article whose price, rate or stock holds no number (another
  // program's asterisks) makes the list a damaged one, as a price that is no
  // number does: the item would be valued at 0.
  tables::Status unreadable;
  std::vector<long> list_records;  // the list's record of each article copied, in order
  tables::Status copied = tables::copy_to(copy, [&] {
    if (field_text_trimmed("VEZA1_") != buyer) return false;
    list_records.push_back(tables::recno());
    if (unreadable.ok())
      unreadable = tables::values_held({"CENA_MPR_", "CENA_VPR_", "CENA_FAK_", "CENA_NAB_", "PPUP_", "PPAP_", "ZALI_"});
    return true;
  });
  if (copied.ok()) copied = unreadable;
  (void)tables::close_area();  // CROBA.DBF is only read
  if (!copied.ok()) {
    // A damaged list (a record cut short, a price that is no number) is
    // named as such: neither a busy list nor a missing work table.
    base::table_failure_box(copied, "LISTE ARTIKALA ZA FAKTURISANJE");
    return false;
  }

  int rad = 0, sta = 0;
  if (tables::use(copy, {.alias = "RAD", .exclusive = true, .new_area = true}).ok()) rad = tables::current_area();
  if (rad != 0 && tables::use(items, {.alias = "STA", .exclusive = true, .new_area = true}).ok())
    sta = tables::current_area();
  if (sta == 0) {
    if (rad != 0) {
      tables::select_area(rad);
      (void)tables::close_area();  // the temporary copy, nothing written to it yet
    }
    base::C__GRESKA("Radna tabela fakture se ne može otvoriti:;"_w + (rad == 0 ? copy : items), "STOP", {}, "C");
    return false;
  }

  rt::vars::set_public("aSP_OB", package::SYS_ARRAY_SPISKA_OBJEKATA({}));
  const rt::Value stores = rt::vars::get("aSP_OB");
  const Options options = read_options();
  long articles = 0, taken = 0, failed_record = 0;
  tables::select_area(rad);
  tables::Status st = tables::for_each_record([&] {
    ++articles;
    const long copied_record = tables::recno();
    const std::string flag = field_text_as_stored("FLAG_");
    if (!options::article_taken(flag, options.neisporuceno, options.fakturisano)) return tables::Status();
    ++taken;
    tables::Status item = complete_prices();
    if (item.ok())
      item =
          append_item(rad, sta, options::item_ordinal(options.brojacstavki, articles, taken), options, stores, invoice);
    if (!item.ok() && copied_record >= 1 && static_cast<size_t>(copied_record) <= list_records.size())
      failed_record = list_records[static_cast<size_t>(copied_record) - 1];
    return item;
  });
  tables::select_area(rad);
  (void)tables::close_area();  // the temporary copy: its completed prices serve this call only

  tables::select_area(sta);
  rt::Exact sum;
  if (st.ok())
    st = tables::for_each_record([&] {
      sum += tables::field_exact("DKUR_");
      return tables::Status();
    });
  rt::vars::set_public(vars::ZBIR, rt::Value(sum.to_double()));
  invoice.total = sum.to_double();
  st.also(tables::close_area());
  if (!st.ok()) {
    items_not_written(items, st, failed_record);
    return false;
  }
  return true;
}

}  // namespace invoices::documents
