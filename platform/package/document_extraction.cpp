#include "platform/package/document_extraction.h"

#include <map>

#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/temp_names.h"
#include "platform/package/document_records.h"
#include "platform/package/document_tables.h"
#include "platform/package/shared_variables.h"
#include "platform/package/store_library.h"
#include "platform/tables/work_areas.h"
#include "runtime/exact_number.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace package {

using tables::field_number;
using tables::field_text_as_stored;
using tables::field_text_trimmed;

namespace {

constexpr std::string_view kWorkTables[] = {vars::radni_DOK, vars::radni_TAR, vars::radni_VAL};

struct RateSums {
  rt::Exact vat, value;
};

bool same_number(const std::string& number) { return field_text_trimmed("BRJ0_") == number; }

// Opens `file` shared in a new area and tells in `found` whether a row has
// the number; fails when the list could not be opened or read through.
tables::Status find_listed(const std::string& file, const std::string& number, bool& found) {
  found = false;
  tables::Status s = base::use_table(file, {.alias = "IZD_ARH", .exclusive = false, .read_only = true, .new_area = true});
  if (!s.ok()) {
    tables::set_neterr(false);
    return s;
  }
  s = tables::locate([&] { return same_number(number); });
  found = s.ok() && tables::found();
  (void)tables::close_area();  // opened read-only
  return s;
}

// The items of the document into `file`, `any` false when there are none;
// fails when the archive could not be opened or read, or `file` written.
tables::Status copy_items(const std::string& archive, const std::string& number, const std::string& file, bool& any) {
  any = false;
  tables::Status s =
      base::use_table(archive, {.alias = "IZD_ARH", .exclusive = false, .read_only = true, .new_area = true});
  if (!s.ok()) {
    tables::set_neterr(false);
    return s;
  }
  s = tables::copy_to(file, [&] { return same_number(number) && (any = true); });
  (void)tables::close_area();  // opened read-only
  return s;
}

// The VAT rows per rate into `file`, and the document's amount to pay in
// `total`, from the items: per rate the amounts to pay (DKUR_) and the VAT
// in them summed exactly, the base their difference, each rounded once.
tables::Status write_rates(const std::string& items, const std::string& file, rt::Exact& total) {
  std::map<double, RateSums> rates;
  total = rt::Exact();
  tables::Status s =
      base::use_table(items, {.alias = "IZD_DOK", .exclusive = false, .read_only = true, .new_area = true});
  if (s.ok())
    s = tables::for_each_record([&] {
      RateSums& r = rates[field_number("PPUP_")];
      r.vat += tables::field_exact("PPOD_");
      r.value += tables::field_exact("DKUR_");
      total += tables::field_exact("DKUR_");
      return tables::Status();
    });
  (void)tables::close_area();  // opened read-only
  if (s.ok())
    s = tables::dbcreate(
        file, {{"PPUP_", 'N', 5, 1}, {"OSNOVICA_", 'N', 15, 2}, {"PPOD_", 'N', 15, 2}, {"VRED_MPR_", 'N', 15, 2}});
  if (s.ok()) s = tables::use(file, {.alias = "IZD_TAR", .exclusive = true, .new_area = true});
  for (auto r = rates.begin(); s.ok() && r != rates.end(); ++r)
    s = tables::append_record({{"PPUP_", r->first},
                               {"OSNOVICA_", (r->second.value - r->second.vat).rounded(2).to_double()},
                               {"PPOD_", r->second.vat.rounded(2).to_double()},
                               {"VRED_MPR_", r->second.value.rounded(2).to_double()}});
  s.also(tables::close_area());
  return s;
}

// One row per currency the firm keeps rates for, with the total in it: the
// total's exact share at the rate, rounded once.
tables::Status write_currencies(const rt::Exact& total, const std::string& file) {
  std::vector<std::pair<std::string, rt::Exact>> currencies;
  tables::Status s;
  if (rt::file_exists("VALUTE.DBF") &&
      base::use_table("VALUTE", {.alias = "IZD_KURS", .exclusive = false, .read_only = true, .new_area = true}).ok()) {
    s = tables::for_each_record([&] {
      if (field_number("KURS_") > 0)
        currencies.emplace_back(field_text_as_stored("VALU_"), tables::field_exact("KURS_"));
      return tables::Status();
    });
    (void)tables::close_area();  // opened read-only
  }
  tables::set_neterr(false);
  if (s.ok()) s = tables::dbcreate(file, {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}, {"IZNOS_", 'N', 15, 2}});
  if (s.ok()) s = tables::use(file, {.alias = "IZD_VAL", .exclusive = true, .new_area = true});
  for (auto c = currencies.begin(); s.ok() && c != currencies.end(); ++c)
    s = tables::append_record({{"VALU_", c->first},
                               {"KURS_", c->second.to_double()},
                               {"IZNOS_", (total / c->second).rounded(2).to_double()}});
  s.also(tables::close_area());
  return s;
}

void remove_tables(std::initializer_list<std::string> names) {
  // Work tables: one that cannot be removed is made anew by the next run.
  for (const std::string& name : names) (void)rt::erase_file(name + ".DBF");
}

// A table that could not be opened or read through, said in a box: in use
// by another user, or damaged or unreadable, with the file and the cause.
// A failed copy of the items is told so too: its message names the file
// that failed (the archive, or the work table on a full disk).
int unreadable(const tables::Status& s, const std::string& table) {
  if (!base::held_by_another(s)) base::table_failure_box(s, table);  // else told as it was opened
  return kFailed;
}

// The table a visible variable names (a caller's work tables), else the
// store's archive table.
std::string table_named_by(std::string_view variable, const std::string& archive) {
  const std::string named = rt::vars::get(variable).text_or("");
  return named.empty() ? archive : named;
}

}  // namespace

int DOKUMENT_IZDVAJANJE_NAPRAVI(const std::string& document) {
  tables::KeepSelection keep;
  const std::string code = rt::alltrim(current_store().code);
  const std::string list = table_named_by(vars::Spi_dok, "FS_" + code + ".DBF");
  const std::string archive = table_named_by(vars::Sta_dok, "FT_" + code + ".DBF");
  const std::string number = rt::alltrim(document);
  settle_archive(store_tables(code));
  if (!rt::file_exists(tables::table_path(list)) || !rt::file_exists(tables::table_path(archive))) return kNoArchive;
  bool found = false;
  if (tables::Status s = find_listed(list, number, found); !s.ok()) return unreadable(s, list);
  if (!found) return kNotListed;

  const std::string items = base::GDE_TMP("IZD"), rates = base::GDE_TMP("IZT"), currencies = base::GDE_TMP("IZV");
  bool any = false;
  if (tables::Status s = copy_items(archive, number, items, any); !s.ok() || !any) {
    remove_tables({items});
    return s.ok() ? kNoItems : unreadable(s, archive);
  }
  rt::Exact total;
  tables::Status s = write_rates(items, rates, total);
  const std::string& written = s.ok() ? currencies : rates;
  if (s.ok()) s = write_currencies(total, currencies);
  if (!base::table_written(s, written + ".DBF")) {
    remove_tables({items, rates, currencies});
    return kFailed;
  }
  rt::vars::set_public(vars::radni_DOK, items);
  rt::vars::set_public(vars::radni_TAR, rates);
  rt::vars::set_public(vars::radni_VAL, currencies);
  return kExtracted;
}

void DOKUMENT_IZDVAJANJE_UKLONI() {
  for (std::string_view var : kWorkTables) {
    const std::string name = rt::vars::get(var).text_or("");
    if (name.empty()) continue;
    (void)rt::erase_file(name + ".DBF");  // a work table, made anew by the next run
  }
}

}  // namespace package
