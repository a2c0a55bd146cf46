#include "platform/package/document_extraction.h"

#include <map>

#include "platform/base/temp_names.h"
#include "platform/package/document_records.h"
#include "platform/package/document_tables.h"
#include "platform/package/store_library.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {

constexpr const char* kWorkTables[] = {"radni_DOK", "radni_TAR", "radni_VAL"};

struct RateSums {
  double base = 0, vat = 0, value = 0;
};

double number(const char* field) { return tables::field_get(field).number_or(0); }

bool same_number(const std::string& number) { return rt::alltrim(tables::field_get("BRJ0_").text_or("")) == number; }

// Opens `file` shared in a new area and tells whether a row has the number.
bool listed(const std::string& file, const std::string& number, bool& opened) {
  opened = tables::use(file, {.alias = "IZD_ARH", .exclusive = false, .read_only = true, .new_area = true}).ok();
  if (!opened) {
    tables::set_neterr(false);
    return false;
  }
  tables::locate([&] { return same_number(number); });
  const bool found = tables::found();
  tables::close_area();
  return found;
}

// The items of the document into `file`; false when there are none or the
// copy failed.
bool copy_items(const std::string& archive, const std::string& number, const std::string& file) {
  if (!tables::use(archive, {.alias = "IZD_ARH", .exclusive = false, .read_only = true, .new_area = true}).ok()) {
    tables::set_neterr(false);
    return false;
  }
  bool any = false;
  const tables::Status s = tables::copy_to(file, [&] { return same_number(number) && (any = true); });
  tables::close_area();
  return s.ok() && any;
}

// The VAT rows per rate and the document's value with VAT, from the items.
double write_rates(const std::string& items, const std::string& file) {
  std::map<double, RateSums> rates;
  double total = 0;
  tables::use(items, {.alias = "IZD_DOK", .exclusive = false, .read_only = true, .new_area = true});
  for (tables::go_top(); !tables::eof(); tables::skip()) {
    RateSums& r = rates[number("PPUP_")];
    r.base += number("VRED_VPR_");
    r.vat += number("PPOD_");
    r.value += number("VRED_MPR_");
    total += number("VRED_MPR_");
  }
  tables::close_area();
  tables::dbcreate(file,
                   {{"PPUP_", 'N', 5, 1}, {"OSNOVICA_", 'N', 15, 2}, {"PPOD_", 'N', 15, 2}, {"VRED_MPR_", 'N', 15, 2}});
  tables::use(file, {.alias = "IZD_TAR", .exclusive = true, .new_area = true});
  for (const auto& [rate, sums] : rates) {
    tables::append_blank();
    tables::replace("PPUP_", rate);
    tables::replace("OSNOVICA_", rt::round_half_away(sums.base, 2));
    tables::replace("PPOD_", rt::round_half_away(sums.vat, 2));
    tables::replace("VRED_MPR_", rt::round_half_away(sums.value, 2));
  }
  tables::close_area();
  return total;
}

// One row per currency the firm keeps rates for, with the total in it.
void write_currencies(double total, const std::string& file) {
  std::vector<std::pair<std::string, double>> currencies;
  if (rt::file_exists("VALUTE.DBF") &&
      tables::use("VALUTE", {.alias = "IZD_KURS", .exclusive = false, .read_only = true, .new_area = true}).ok()) {
    for (tables::go_top(); !tables::eof(); tables::skip())
      if (number("KURS_") > 0) currencies.emplace_back(tables::field_get("VALU_").text_or(""), number("KURS_"));
    tables::close_area();
  }
  tables::set_neterr(false);
  tables::dbcreate(file, {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}, {"IZNOS_", 'N', 15, 2}});
  tables::use(file, {.alias = "IZD_VAL", .exclusive = true, .new_area = true});
  for (const auto& [code, rate] : currencies) {
    tables::append_blank();
    tables::replace("VALU_", code);
    tables::replace("KURS_", rate);
    tables::replace("IZNOS_", rt::round_half_away(total / rate, 2));
  }
  tables::close_area();
}

// The table a visible variable names (a caller's work tables), else the
// store's archive table.
std::string table_named_by(const char* variable, const std::string& archive) {
  const std::string named = rt::vars::get(variable).text_or("");
  return named.empty() ? archive : named;
}

}  // namespace

int DOKUMENT_IZDVAJANJE_NAPRAVI(const std::string& document) {
  tables::KeepSelection keep;
  const std::string code = rt::alltrim(current_store().code);
  const std::string list = table_named_by("Spi_dok", "FS_" + code + ".DBF");
  const std::string archive = table_named_by("Sta_dok", "FT_" + code + ".DBF");
  const std::string number = rt::alltrim(document);
  settle_archive(store_tables(code));
  if (!rt::file_exists(tables::table_path(list)) || !rt::file_exists(tables::table_path(archive))) return kNoArchive;
  bool opened = false;
  if (!listed(list, number, opened)) return opened ? kNotListed : kNoArchive;

  const std::string items = base::GDE_TMP("IZD"), rates = base::GDE_TMP("IZT"), currencies = base::GDE_TMP("IZV");
  if (!copy_items(archive, number, items)) {
    rt::erase_file(items + ".DBF");
    return kNoItems;
  }
  write_currencies(write_rates(items, rates), currencies);
  rt::vars::set_public("radni_DOK", items);
  rt::vars::set_public("radni_TAR", rates);
  rt::vars::set_public("radni_VAL", currencies);
  return kExtracted;
}

void DOKUMENT_IZDVAJANJE_UKLONI() {
  for (const char* var : kWorkTables) {
    const std::string name = rt::vars::get(var).text_or("");
    if (name.empty()) continue;
    rt::erase_file(name + ".DBF");
  }
}

}  // namespace package
