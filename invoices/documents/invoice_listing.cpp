#include "invoices/documents/invoice_listing.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "invoices/documents/amount_refusals.h"
#include "invoices/documents/document_titles.h"
#include "invoices/documents/item_filling.h"
#include "invoices/documents/work_tables.h"
#include "invoices/engine/report_manager.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/temp_names.h"
#include "platform/package/print_settings.h"
#include "platform/package/shared_variables.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/exact_number.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

using tables::field_number;
using tables::field_text_as_stored;
using tables::field_text_trimmed;

namespace vars = package::vars;

namespace {

constexpr const char* kEngineFile = "VALMERIX9.DLL";
constexpr const char* kMakerLine = "VALMERIX - demo.valmerix.local";

// A sum as its variable holds it: the decimal of the exact sum.
rt::Exact sum_of(const char* name) { return rt::Exact::of_double(rt::vars::get(name).number_or(0)); }

bool open_exclusive(const std::string& file, const char* alias) {
  return base::use_table(file, {.alias = alias, .exclusive = true, .new_area = true}).ok();
}

// The listing's tables are closed when the preview has read them; their
// content served only the preview.
void close_alias(const char* alias) {
  if (tables::select_alias(alias)) (void)tables::close_area();
}

rt::Value send(const rt::Value& manager, std::string_view method, const rt::Args& args = {}) {
  return std::static_pointer_cast<engine::ReportManager>(manager.as_object())->send(method, args);
}

// Closes PDV, NASLOV and TABELA.
void close_work_tables() {
  for (const char* alias : {"PDV", "NASLOV", "TABELA"}) close_alias(alias);
}

// Opens the list table as NASLOV on its first row and the items table as
// TABELA, both exclusive; false after a box naming both when either cannot
// be opened (nothing is left open).
bool open_work_tables(const std::string& list, const std::string& items) {
  if (open_exclusive(list, "NASLOV") && open_exclusive(items, "TABELA")) {
    tables::select_alias("NASLOV");
    return true;
  }
  close_alias("NASLOV");
  base::C_GRESKA("Radna tabela fakture se ne može otvoriti:\r\n"_w + list + "\r\n" + items, "STOP");
  return false;
}

// Opens the VAT summary as PDV with the totals' labels of the rates 10 and
// 20 (other rates unlabelled), on its first row, and napomena_pdv the note
// an invoice with items at 0 % carries (else empty); false after a box when the total failed or the
// summary cannot be opened, with the work tables closed.
bool open_vat_summary(const tables::Status& totalled, const std::string& summary) {
  if (!totalled.ok() || !open_exclusive(summary, "PDV")) {
    close_work_tables();
    // A rate's total too wide for its field is told by its rate (sum_by_rate).
    const std::string where = amount_refusal(totalled) ? "" : summary + "\r\n";
    base::C_GRESKA("Rekapitulacija PDV-a nije napravljena:\r\n"_w + where + ui::serbian_cause(totalled), "STOP");
    return false;
  }
  bool untaxed = false;
  tables::Status labelled = tables::for_each_record([&] {
    const double rate = field_number("PPUP_");
    untaxed = untaxed || rate == 0;
    // Another rate's row keeps no article's name (the sum leaves the last
    // one's there, which would print as if it were the rate's label).
    return tables::replace("ROBN_", rt::Value(rate == 10   ? "TOTAL ZA POSEB PDV STOPU"
                                              : rate == 20 ? "TOTAL ZA OPŠTU PDV STOPU"_w
                                                           : std::string()));
  });
  if (labelled.ok()) labelled = tables::go_top();
  if (!labelled.ok()) {
    close_work_tables();
    base::C_GRESKA("Rekapitulacija PDV-a nije napravljena:\r\n"_w + summary + "\r\n" + ui::serbian_cause(labelled), "STOP");
    return false;
  }
  rt::vars::assign("napomena_pdv",
                   rt::Value(untaxed ? "Napomena: na stavke po stopi 0 % PDV nije obračunat."_w : std::string()));
  return true;
}

// The seller as the firm's data in VALMERIX.INI [FIRMA] gives it, for the
// invoice's seller line and place of issue: only what is set.
void declare_seller() {
  const rt::Value data = package::PODACI__O__FIRMI();
  const rt::ValueList firm = data.is_array() ? data.as_array() : rt::ValueList{};
  auto field = [&](size_t i) { return i < firm.size() ? rt::alltrim(firm[i].text_or("")) : std::string(); };
  enum { kName = 0, kAddress = 2, kPlace = 3, kAccount = 5, kTaxNumber = 6, kRegNumber = 7 };
  std::vector<std::string> parts;
  std::string where = field(kName);
  for (size_t i : {kAddress, kPlace})
    if (!field(i).empty()) where += (where.empty() ? "" : ", ") + field(i);
  if (!where.empty()) parts.push_back(where);
  const std::pair<size_t, std::string> labelled[] = {
      {kTaxNumber, "PIB: "}, {kRegNumber, "Matični broj: "_w}, {kAccount, "Tekući račun: "_w}};
  for (const auto& [i, label] : labelled)
    if (!field(i).empty()) parts.push_back(label + field(i));
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : "  |  ") + part;
  rt::vars::declare_private("prodavac", rt::Value(line));
  rt::vars::declare_private("mesto_izdavanja", rt::Value(field(kPlace)));
}

// The header row's values, as the template reads them.
void declare_header() {
  const std::string mark = field_text_as_stored("ZNAK_");
  rt::vars::declare_private(vars::broj_fakture, rt::Value(field_text_trimmed("BRJ0_")));
  rt::vars::declare_private(vars::datum_fakture, tables::field_get("DAT0_"));
  rt::vars::declare_private("broj_fiskalnog", rt::Value(field_text_trimmed("BRJ1_")));
  rt::vars::declare_private("datum_ugovora", tables::field_get("DAT0_"));
  rt::vars::declare_private("datum_valute", tables::field_get("VAL1_"));
  rt::vars::declare_private("sifra_kupca", tables::field_get("DOBS_"));
  rt::vars::declare_private("oznaka_kupca", tables::field_get("DOBO_"));
  rt::vars::declare_private("sifra_mag", tables::field_get("MAGS_"));
  rt::vars::declare_private("oznaka_fakture", tables::field_get("OPST_"));
  rt::vars::declare_private("znak_fakture", rt::Value(mark));
  rt::vars::declare_private("flag_fakture", tables::field_get("FLAG_"));
  rt::vars::declare_private("stat_fakture", tables::field_get("STAT_"));
  rt::vars::declare_private("naziv_kupca", rt::Value(field_text_trimmed("DOBN_")));
  rt::vars::declare_private("naziv_mag", rt::Value(field_text_trimmed("MAGN_")));
  rt::vars::declare_private("dkur_fakture", tables::field_get("DKUR_"));
  rt::vars::declare_private("zbir_fakture", tables::field_get("ZBIR_"));
  // "M" $ ZNAK_: a mark contained in "M" (the empty text is).
  rt::vars::assign("znak_fakture",
                   rt::Value(std::string("M").find(mark) != std::string::npos ? "Maloprodaja" : "Veleprodaja"));
}

// On the selected buyer record: naziv_kupca and the buyer's values.
void assign_buyer() {
  struct BuyerValue {
    const char* variable;
    const char* field;
  };
  static const BuyerValue kBuyer[] = {
      {"opis_kupca", "NADIMAK_"}, {"pib_kupca", "JMBG_"},     {"lice_kupca", "KONTAKT_"},  {"adresa_kupca", "ADRESA_"},
      {"posta_kupca", "POSTA_"},  {"mesto_kupca", "MESTO_"},  {"adrkod_kupca", "ADRKOD_"}, {"barkod_kupca", "LKARTA_"},
      {"telef_kupca", "TEL1_"},   {"drzava_kupca", "DRZAVA_"}};
  rt::vars::assign("naziv_kupca", rt::Value(field_text_trimmed("IME_") + " " + field_text_trimmed("PREZIME_")));
  for (const BuyerValue& b : kBuyer) rt::vars::assign(b.variable, rt::Value(field_text_trimmed(b.field)));
}

// The first rate, in rate order, whose total of the refused field does not
// fit the field the refusal names; nothing when none (or no such field).
std::optional<double> rate_not_fitting(const rt::Said& refusal,
                                       const std::map<double, std::vector<rt::Exact>>& by_rate) {
  std::string field;
  int width = 0, decimals = 0;
  for (const rt::CauseArg& a : refusal.args) {
    if (a.name == "field") field = a.text;
    if (a.name == "width") width = std::atoi(a.text.c_str());
    if (a.name == "decimals") decimals = std::atoi(a.text.c_str());
  }
  for (size_t i = 0; i < kSummedFields.size(); ++i) {
    if (kSummedFields[i] != field) continue;
    for (const auto& [rate, sums] : by_rate)
      if (sums[i].rounded(decimals).text(decimals).size() > static_cast<size_t>(width)) return rate;
  }
  return std::nullopt;
}

// On the selected items table: orders it by VAT rate into the index file,
// sums the twelve fields exactly into their variables and totals them by
// rate into the summary file. A rate's total too wide for its field is told
// by the rate.
tables::Status sum_by_rate(const std::string& index, const std::string& summary) {
  std::vector<rt::Exact> sums(kSummedFields.size());
  std::map<double, std::vector<rt::Exact>> by_rate;
  tables::Status st = tables::index_on("PPUP_", index);
  if (st.ok())
    st = tables::for_each_record([&] {
      std::vector<rt::Exact>& rate_sums = by_rate[tables::field_number("PPUP_")];
      rate_sums.resize(kSummedFields.size());
      for (size_t i = 0; i < kSummedFields.size(); ++i) {
        const rt::Exact v = tables::field_exact(kSummedFields[i]);
        sums[i] += v;
        rate_sums[i] += v;
      }
      return tables::Status();
    });
  if (!st.ok()) return st;
  for (size_t i = 0; i < kSummedFields.size(); ++i) {
    std::string_view field = kSummedFields[i];
    rt::vars::assign(field.substr(0, field.size() - 1), rt::Value(sums[i].to_double()));
  }
  std::vector<std::string> fields(kSummedFields.begin(), kSummedFields.end());
  st = tables::total_on("PPUP_", summary, fields);
  if (const std::shared_ptr<const rt::Said> refusal = amount_refusal(st))
    if (std::optional<double> rate = rate_not_fitting(*refusal, by_rate))
      st = refused_in_rate_total(*refusal, rt::num_text(*rate));
  if (st.ok()) st = tables::go_top();
  return st;
}

}  // namespace

void assign_document_number(InvoiceContext& invoice) {
  const std::string buyer = invoice.buyer.text_or("");
  rt::vars::assign("xMAF", rt::Value(buyer));
  invoice.number = rt::Value("F" + invoice.store + "-" + buyer);
  rt::vars::assign(vars::broj_fakture, invoice.number);
}

void assign_document_title() {
  tables::KeepSelection keep;
  const rt::Value title = rt::invoke(NAZIV_FAKTURE2, {});
  rt::vars::assign("anaziv", title);
  rt::vars::assign("oznak_fakture", title.as_array()[0]);
  rt::vars::assign("naziv_fakture", title.as_array()[1]);
  tables::select_area(keep.area());
}

bool fill_work_tables(const std::string& list, const std::string& items, InvoiceContext& invoice) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };
  // The items first: the header row takes the total they leave.
  if (!make_list_table(list) || !make_items_table(items)) return false;
  if (!fill_items(items, invoice)) return false;
  restore();
  if (!fill_list(list, invoice)) return false;
  restore();

  // The title and the store stamped into the header row.
  if (!open_exclusive(list, "oSPISAK")) {
    base::C_GRESKA("Radna tabela fakture se ne može otvoriti:\r\n"_w + list, "STOP");
    return false;
  }
  tables::Status st =
      tables::replace_all({{"OPST_", rt::vars::get("oznak_fakture")}, {"MAGS_", rt::Value(invoice.store)}});
  st.also(tables::close_area());
  restore();
  return base::table_written(st, list);
}

void assign_sum_captions(bool retail) {
  const rt::Exact value = retail ? sum_of("VRED_MPR") : sum_of("VRED_VPR");
  rt::vars::assign("pro_minus_rabat", rt::Value((value - sum_of("RABD")).to_double()));
  rt::vars::assign("pdv_osnovica", rt::Value((sum_of("DKUR") - sum_of("PPOD")).to_double()));
  rt::vars::assign("kupac_slovima", rt::Value("Slovima:"));
  rt::vars::assign("rok_placanja", rt::Value("Rok plaćanja: "_w));
  rt::vars::assign("tekst_gore", rt::Value("Tekst gore"));
  rt::vars::assign("tekst_dole", rt::Value("Tekst dole"));
}

std::optional<SummedItems> start_listing(const std::string& list, const std::string& items, const ListingKind& kind) {
  const int caller = tables::current_area();
  SummedItems sums;
  const std::string index = base::GDE_TMP("1");
  sums.summary = base::GDE_TMP("2");

  assign_document_title();
  if (!open_work_tables(list, items)) {
    tables::select_area(caller);
    return std::nullopt;
  }
  if (kind.row_counts) rt::vars::assign("brojac1", rt::Value(static_cast<double>(tables::reccount())));
  tables::select_alias("TABELA");
  if (kind.row_counts) rt::vars::assign("brojac2", rt::Value(static_cast<double>(tables::reccount())));
  if (tables::reccount() == 0) {
    close_work_tables();
    tables::select_area(caller);
    base::C__GRESKA(kind.no_items_text, "STOP", {}, "G1");
    return std::nullopt;
  }

  tables::select_alias("NASLOV");
  declare_header();
  declare_seller();
  tables::select_area(caller);
  assign_buyer();

  tables::select_alias("TABELA");
  sums.totalled = sum_by_rate(index, sums.summary);
  return sums;
}

rt::Value abandon_listing(const std::string& table, const tables::Status& st) {
  close_work_tables();
  base::C_GRESKA("Radna tabela fakture nije napravljena:\r\n"_w + table + "\r\n" + ui::serbian_cause(st), "STOP");
  return false;
}

rt::Value finish_listing(const SummedItems& sums, rt::ExportFn preview, bool retail) {
  if (!open_vat_summary(sums.totalled, sums.summary)) return false;
  const rt::Value shown = rt::invoke(preview, rt::Args{rt::Value(retail ? 1 : 2)});
  close_work_tables();
  if (shown.is_logical() && !shown.as_logical()) return false;
  return {};
}

rt::Value show_in_engine(const std::string& template_name, const char* caller) {
  tables::KeepSelection keep;
  const std::string report = rt::program_file("REPORT/" + template_name);
  const std::string engine_file = rt::program_library(kEngineFile);
  if (!rt::file_exists(engine_file)) {
    // An installed register never takes the engine from its program folder:
    // the error names both places, the install's first.
    const std::string own = rt::in_program_dir(kEngineFile);
    rt::Error missing;
    missing.operation = caller;
    missing.description = "Nema programa: " + (own == engine_file ? engine_file : engine_file + "\r\n" + own);
    rt::raise_error(std::move(missing));
  }
  if (!rt::file_exists(report)) {
    base::C_GRESKA(template_name, "Nema report fajla:");
    return false;
  }
  rt::vars::assign("f_i", rt::Value(kMakerLine));

  auto cls = std::static_pointer_cast<engine::ReportManagerClass>(engine::manager_class().as_object());
  rt::vars::set_public("FrPrn", cls->New(rt::Args{rt::Value(kEngineFile)}));
  const rt::Value manager = rt::vars::get("FrPrn");
  send(manager, "SetTitle", {rt::Value("KIVO")});
  send(manager, "SetVisualActions", {rt::Value(2)});
  send(manager, "SetWorkArea", {rt::Value("TABELA"), rt::Value(tables::area_of("TABELA"))});
  send(manager, "SetWorkArea", {rt::Value("PDV"), rt::Value(tables::area_of("PDV"))});
  send(manager, "LoadFromFile", {rt::Value(report)});
  send(manager, "ShowReport");
  // The engine keeps why a preview was not made (its box has been shown):
  // then the invoice was not made either.
  const rt::Value errors = send(manager, "GetErrors");
  send(manager, "ClearDataSets");
  std::static_pointer_cast<engine::ReportManager>(manager.as_object())->DestroyFR();
  if (errors.is_text() && !errors.as_text().empty()) return false;
  return {};
}

}  // namespace invoices::documents
