#include "invoices/schoolbooks/order_items.h"

#include <functional>
#include <utility>
#include <vector>

#include "invoices/documents/store_kinds.h"
#include "invoices/laser/buyer_data.h"
#include "invoices/schoolbooks/document_texts.h"
#include "invoices/schoolbooks/entry_prompts.h"
#include "invoices/schoolbooks/schoolbook_document.h"
#include "invoices/schoolbooks/scratch_tables.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/period_prompt.h"
#include "platform/package/shared_variables.h"
#include "platform/package/store_library.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/exact_number.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {

using tables::field_number;
using tables::field_text_trimmed;

namespace vars = package::vars;

namespace {

constexpr const char* kArticleList = "CROBA.DBF";

// A numeric field of the current row exactly as stored.
rt::Exact stored(const char* field) { return tables::field_exact(field); }

// The runtime's plain comparison of texts: `right` is a prefix of `left`
// (the empty text is a prefix of any).
bool plain_equal(std::string_view left, std::string_view right) { return left.starts_with(right); }

bool open_table(const std::string& file, const char* alias, bool exclusive = true) {
  const tables::Status opened = base::use_table(file, {.alias = alias, .exclusive = exclusive, .new_area = true});
  if (opened.ok()) return true;
  if (!base::held_by_another(opened)) work_table_unavailable(file);
  return false;
}

bool failed(const tables::Status& s, const std::string& file) {
  if (s.ok()) return false;
  base::C__GRESKA("Radna tabela fakture nije napravljena:;"_w + file + ";" + ui::serbian_cause(s), "STOP", {}, "C");
  return true;
}

// Closes a work area whose writes were committed, or which failed already.
void close_alias(const char* alias) {
  if (tables::select_alias(alias)) (void)tables::close_area();
}

// The kind of the invoicing store in the firm's store list; the last entry
// of the code wins, "R0" when none has it.
std::string invoicing_store_kind(const std::string& store) {
  std::string kind = "R0";
  const rt::Value stores = package::SYS_ARRAY_SPISKA_OBJEKATA({});
  if (!stores.is_array()) return kind;
  for (const rt::Value& s : stores.as_array()) {
    if (!s.is_array() || s.as_array().size() < 3) continue;
    if (plain_equal(s.as_array()[0].text_or(""), store)) kind = s.as_array()[2].text_or("");
  }
  return kind;
}

// The list of subscribed articles copied into `copy` (the rows `keep`
// takes; all without one). False after a box when the list is missing or
// busy or the copy failed.
bool copy_article_list(const std::string& copy, const std::string& missing_text,
                       const std::function<bool()>& keep = nullptr) {
  if (!rt::file_exists(rt::in_data_dir(kArticleList))) {
    base::C__GRESKA(missing_text, "STOP", {}, "C");
    return false;
  }
  if (const tables::Status st = base::use_table(kArticleList, {.alias = "ROBA", .exclusive = false, .new_area = true});
      !st.ok()) {
    tables::set_neterr(false);
    if (!base::held_by_another(st)) base::table_failure_box(st, "LISTE ARTIKALA ZA FAKTURISANJE");
    return false;
  }
  const tables::Status s = keep ? tables::copy_to(copy, keep) : tables::copy_to(copy);
  (void)tables::close_area();  // CROBA.DBF is only read
  return !failed(s, copy);
}

// In the open copy (the selected area): VEZA2_ of every row is the school of
// its pupil, sought in order 2 of the pupil register; 20 blanks when the
// register has no such pupil. The register ends on order 1 at its top.
tables::Status mark_schools(int copy_area, int register_area) {
  tables::select_area(register_area);
  tables::Status s = tables::set_order(2);
  tables::select_area(copy_area);
  if (s.ok())
    s = tables::for_each_record([&] {
      const std::string pupil = field_text_trimmed("VEZA1_");
      tables::select_area(register_area);
      const tables::Status sought = tables::seek(rt::Value(pupil));
      const rt::Value school =
          sought.ok() && tables::found() ? tables::field_get("TEL2_") : rt::Value(std::string(20, ' '));
      tables::select_area(copy_area);
      return sought.ok() ? tables::replace("VEZA2_", school) : sought;
    });
  if (s.ok()) s = tables::commit();
  tables::select_area(register_area);
  s.also(tables::set_order(1));
  s.also(tables::go_top());
  tables::select_area(copy_area);
  return s;
}

// The rows of the open copy whose trimmed `field` is not plainly `code`
// removed.
tables::Status keep_only(const char* field, const std::string& code) {
  tables::Status s = tables::delete_for([&] { return !plain_equal(field_text_trimmed(field), code); });
  if (s.ok()) s = tables::pack();
  if (s.ok()) s = tables::commit_all();
  return s;
}

// In the selected copy: ordered by `key` into `index`, totalled into `file`.
bool total(const char* key, const std::string& index, const std::string& file, const std::vector<std::string>& sums) {
  tables::Status s = tables::index_on(key, index);
  if (s.ok()) s = tables::total_on(key, file, sums);
  return !failed(s, file);
}

struct Buyer {
  rt::Value code, kind;
};

Buyer buyer_of(const laser::BuyerData& data) {
  return {rt::Value(data[laser::kBuyerCode]), rt::Value(data[laser::kBuyerKind])};
}

// One item from the current row of "RAD" appended to "STA"; each value
// stored is read back from its field by the values after it.
tables::Status append_item(const Buyer& buyer, bool retail_store, const documents::InvoiceContext& invoice) {
  const char* copied[] = {"ZNAK_", "FLAG_", "STAT_", "MAGS_", "GRUP_",     "ROBS_",     "ROBN_",
                          "MERA_", "TARI_", "PPUP_", "PPAP_", "CENA_NAB_", "CENA_VPR_", "CENA_MPR_"};
  std::vector<rt::Value> values;
  for (const char* f : copied) values.push_back(tables::field_get(f));
  const std::string reference = field_text_trimmed("VEZA2_") + " " + field_text_trimmed("DOBS_");
  const double purchase = field_number("CENA_NAB_"), wholesale = field_number("CENA_VPR_"),
               retail = field_number("CENA_MPR_");
  const double copies = field_number("ZALI_");

  tables::select_alias("STA");
  const rt::Value& date = invoice.date;
  tables::Status s = tables::append_record({{"BRJ0_", invoice.number},
                                            {"DAT0_", date},
                                            {"BRJ1_", rt::Value(reference)},
                                            {"DAT1_", date},
                                            {"VAL1_", date},
                                            {"OPST_", rt::Value("  ")},
                                            {"DOBS_", buyer.code},
                                            {"DOBO_", buyer.kind}});
  for (size_t i = 0; s.ok() && i < values.size(); ++i) s = tables::replace(copied[i], values[i]);
  if (s.ok())
    s = tables::replace_all({{"CENA_FBR_", rt::Value(purchase)},
                             {"CENA_FAK_", rt::Value(purchase)},
                             {"CENA_DEV_", rt::Value(retail_store ? retail : wholesale)},
                             {"KOLI_", rt::Value(copies)}});
  for (const auto& [field, price] :
       {std::pair{"VRED_FBR_", "CENA_FBR_"}, std::pair{"VRED_MPR_", "CENA_MPR_"}, std::pair{"DKUR_", "CENA_MPR_"}})
    if (s.ok()) s = tables::replace(field, stored("KOLI_") * stored(price));
  for (const char* f : {"RABP_", "RABD_", "RUCP_", "RUCD_", "INTP_", "INTD_", "EXTP_", "EXTD_", "PPUD_", "PPZD_"})
    if (s.ok()) s = tables::replace(f, rt::Value(0));
  if (s.ok()) s = tables::replace("PPOD_", documents::vat_in_price(stored("VRED_MPR_"), stored("PPUP_")));
  for (const char* f : {"VRED_VPR_", "VRED_NAB_", "VRED_FAK_"})
    if (s.ok()) s = tables::replace(f, stored("VRED_MPR_") - stored("PPOD_"));
  tables::select_alias("RAD");
  return s;
}

// Every row of the item source "RAD" an item of the items table; ZBIR the
// retail value of the table's items. "RAD" is closed.
bool write_items(const std::string& items_file, const Buyer& buyer, documents::InvoiceContext& invoice) {
  if (!open_table(items_file, "STA", false)) {
    close_alias("RAD");
    return false;
  }
  const bool retail_store = documents::school_order_at_retail_price(invoicing_store_kind(invoice.store));
  tables::select_alias("RAD");
  tables::Status s = tables::for_each_record([&] { return append_item(buyer, retail_store, invoice); });
  tables::select_alias("RAD");
  (void)tables::close_area();  // a scratch table, only read

  tables::select_alias("STA");
  if (s.ok()) s = tables::commit();
  rt::Exact sum;
  if (s.ok())
    s = tables::for_each_record([&] {
      sum += stored("VRED_MPR_");
      return tables::Status();
    });
  rt::vars::set_public(vars::ZBIR, rt::Value(sum.to_double()));
  invoice.total = sum.to_double();
  s.also(tables::close_area());
  return !failed(s, items_file);
}

// The school's name and account from the first pupil of the register whose
// trimmed TEL2_ is the code.
std::pair<std::string, std::string> school_name_and_account(int register_area, const std::string& code) {
  tables::KeepSelection keep;
  tables::select_area(register_area);
  const tables::Status sought = tables::locate([&] { return field_text_trimmed("TEL2_") == code; });
  if (!sought.ok() || !tables::found()) return {"* NAZIV ŠKOLE *"_w, "* KONTO ŠKOLE *"_w};
  return {field_text_trimmed("NADIMAK_"), field_text_trimmed("KONTO_")};
}

// aREZ from the totals per school.
bool summarise_schools(const std::string& totals, int register_area) {
  rt::ValueList schools;
  if (!open_table(totals, "TOT")) return false;
  tables::Status s = tables::for_each_record([&] {
    const std::string code = field_text_trimmed("VEZA2_");
    const double copies = field_number("ZALI_"), value = field_number("CENA_FAK_");
    const auto [name, account] = school_name_and_account(register_area, code);
    schools.push_back(rt::Value::array({code, account, name, copies, value}));
    return tables::Status();
  });
  (void)tables::close_area();  // a scratch table, only read
  tables::select_area(register_area);
  s.also(tables::go_top());
  rt::vars::set_public("aREZ", rt::Value::array(std::move(schools)));
  return !failed(s, totals);
}

// Ends a filler: the register selected again, the result passed on.
bool done(int register_area, bool result) {
  tables::select_area(register_area);
  return result;
}

}  // namespace

bool fill_publisher_order_items(const std::string& items_file, documents::InvoiceContext& invoice) {
  const int register_area = tables::current_area();
  const Buyer buyer = buyer_of(laser::publisher_data(var_text(vars::sifra_izdavaca)));
  rt::vars::set_public(vars::ZBIR, rt::Value(0));
  invoice.total = 0;
  ScratchTables scratch;
  const std::string copy = scratch.add("RD");

  base::PERIOD_IZ_TABELE();
  std::function<bool()> in_period;
  if (var_text("FAG") == "P") {
    const rt::Value from = rt::vars::get("DATUM1"), to = rt::vars::get("DATUM2");
    in_period = [from, to] {
      const rt::Value d = tables::field_get("DAT0_");
      return d.is_date() && from.is_date() && to.is_date() && !(d.as_date() < from.as_date()) &&
             !(to.as_date() < d.as_date());
    };
  }
  if (!copy_article_list(copy, "NEMA LISTE ARTIKALA ZA NARUDŽBENICU"_w, in_period)) return done(register_area, false);
  if (!open_table(copy, "RADNADBF")) return done(register_area, false);
  tables::Status s = mark_schools(tables::current_area(), register_area);

  const std::string publisher = var_text(vars::sifra_izdavaca);
  if (s.ok() && publisher != kAllCodes) s = keep_only("DOBS_", publisher);
  if (s.ok())
    s = tables::for_each_record(
        [] { return tables::replace("CENA_FAK_", (stored("ZALI_") * stored("CENA_MPR_")).rounded(2)); });
  if (s.ok()) s = tables::commit();
  s.also(tables::close_area());
  if (failed(s, copy)) return done(register_area, false);

  // Totals per school and article, per school and per article.
  const std::string index = scratch.add("00"), by_school_article = scratch.add("11"), by_school = scratch.add("22"),
                    by_article = scratch.add("33");
  if (!open_table(copy, "RADNADBF")) return done(register_area, false);
  const std::vector<std::string> sums = {"ZALI_", "CENA_FAK_"};
  const bool totalled = total("VEZA2_ + ROBS_", index, by_school_article, sums) &&
                        total("VEZA2_", index, by_school, sums) && total("ROBS_", index, by_article, sums);
  (void)tables::close_area();  // the copy was only read; its indexes are their own files
  if (!totalled || !summarise_schools(by_school, register_area)) return done(register_area, false);

  // The item source: every school's articles, or one school's.
  const std::string school = var_text(vars::koja__skola);
  std::string source = by_article;
  if (school != kAllCodes) {
    source = scratch.add("55");
    if (!open_table(by_school_article, "RAD")) return done(register_area, false);
    const tables::Status copied = tables::copy_to(source, [&] { return field_text_trimmed("VEZA2_") == school; });
    (void)tables::close_area();  // a scratch table, only read
    if (failed(copied, source)) return done(register_area, false);
  }
  if (!open_table(source, "RAD")) return done(register_area, false);
  if (failed(tables::index_on("ROBS_", index), index)) {
    (void)tables::close_area();  // the box has said what failed
    return done(register_area, false);
  }
  return done(register_area, write_items(items_file, buyer, invoice));
}

bool fill_school_order_items(const std::string& items_file, documents::InvoiceContext& invoice) {
  const int register_area = tables::current_area();
  const std::string school = var_text(vars::sifra_skole);
  const Buyer buyer = buyer_of(laser::school_data(school));
  rt::vars::set_public(vars::ZBIR, rt::Value(0));
  invoice.total = 0;
  ScratchTables scratch;
  const std::string copy = scratch.add("RD");

  if (!copy_article_list(copy, "NEMA LISTE ARTIKALA ZA FAKTURISANJE")) return done(register_area, false);
  if (!open_table(copy, "RAD")) return done(register_area, false);
  tables::Status kept = mark_schools(tables::current_area(), register_area);

  // The school's rows, totalled per publisher and article.
  const std::string index = scratch.add("oo"), by_publisher_article = scratch.add("11");
  if (kept.ok()) kept = keep_only("VEZA2_", school);
  const bool totalled = !failed(kept, copy) && total("DOBS_+ROBS_", index, by_publisher_article, {"ZALI_"});
  (void)tables::close_area();  // committed by keep_only; the box has said any failure
  if (!totalled || !open_table(by_publisher_article, "RAD")) return done(register_area, false);
  return done(register_area, write_items(items_file, buyer, invoice));
}

}  // namespace invoices::schoolbooks
