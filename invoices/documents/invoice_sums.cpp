#include "invoices/documents/invoice_sums.h"

#include <string>
#include <vector>

#include "invoices/documents/document_titles.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/store_kinds.h"
#include "platform/base/boxes.h"
#include "platform/base/temp_names.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace {

std::string trimmed(const char* field) { return rt::alltrim(tables::field_get(field).text_or("")); }

// The header row's values, as the template reads them.
void declare_header() {
  auto field = [](const char* name) { return tables::field_get(name); };
  const std::string mark = field("ZNAK_").text_or("");
  rt::vars::declare_private("broj_fakture", rt::Value(trimmed("BRJ0_")));
  rt::vars::declare_private("datum_fakture", field("DAT0_"));
  rt::vars::declare_private("broj_fiskalnog", rt::Value(trimmed("BRJ1_")));
  rt::vars::declare_private("datum_ugovora", field("DAT0_"));
  rt::vars::declare_private("datum_valute", field("VAL1_"));
  rt::vars::declare_private("sifra_kupca", field("DOBS_"));
  rt::vars::declare_private("oznaka_kupca", field("DOBO_"));
  rt::vars::declare_private("sifra_mag", field("MAGS_"));
  rt::vars::declare_private("oznaka_fakture", field("OPST_"));
  rt::vars::declare_private("znak_fakture", rt::Value(mark));
  rt::vars::declare_private("flag_fakture", field("FLAG_"));
  rt::vars::declare_private("stat_fakture", field("STAT_"));
  rt::vars::declare_private("naziv_kupca", rt::Value(trimmed("DOBN_")));
  rt::vars::declare_private("naziv_mag", rt::Value(trimmed("MAGN_")));
  rt::vars::declare_private("dkur_fakture", field("DKUR_"));
  rt::vars::declare_private("zbir_fakture", field("ZBIR_"));
  // "M" $ ZNAK_: a mark contained in "M" (the empty text is).
  rt::vars::assign("znak_fakture",
                   rt::Value(std::string("M").find(mark) != std::string::npos ? "Maloprodaja" : "Veleprodaja"));
}

// The buyer's values from the caller's buyer record.
void assign_buyer() {
  struct BuyerValue {
    const char* variable;
    const char* field;
  };
  static const BuyerValue kBuyer[] = {
      {"opis_kupca", "NADIMAK_"}, {"pib_kupca", "JMBG_"},     {"mbr_kupca", "JMBG_"},  {"lice_kupca", "KONTAKT_"},
      {"adresa_kupca", "ADRESA_"}, {"posta_kupca", "POSTA_"}, {"mesto_kupca", "MESTO_"}, {"adrkod_kupca", "ADRKOD_"},
      {"barkod_kupca", "LKARTA_"}, {"telef_kupca", "TEL1_"},  {"drzava_kupca", "DRZAVA_"}};
  for (const BuyerValue& b : kBuyer) rt::vars::assign(b.variable, rt::Value(""));
  rt::vars::assign("naziv_kupca", rt::Value(trimmed("IME_") + " " + trimmed("PREZIME_")));
  for (const BuyerValue& b : kBuyer) rt::vars::assign(b.variable, rt::Value(trimmed(b.field)));
}

void assign_sums() {
  std::vector<double> sums(kSummedFields.size(), 0.0);
  for (tables::go_top(); !tables::eof(); tables::skip())
    for (size_t i = 0; i < kSummedFields.size(); ++i) sums[i] += tables::field_get(kSummedFields[i]).number_or(0);
  for (size_t i = 0; i < kSummedFields.size(); ++i) {
    std::string_view field = kSummedFields[i];
    rt::vars::assign(field.substr(0, field.size() - 1), rt::Value(sums[i]));
  }
}

double sum_of(const char* name) { return rt::vars::get(name).number_or(0); }

bool open(const std::string& file, const char* alias) {
  return tables::use(file, {.alias = alias, .exclusive = true, .new_area = true}).ok();
}

void close(const char* alias) {
  if (tables::select_alias(alias)) tables::close_area();
}

}  // namespace

rt::Value FAKTURA_STAMPA(const rt::Args& args) {
  tables::KeepSelection keep;
  auto restore = [&] { tables::select_area(keep.area()); };
  const std::string index = base::GDE_TMP("1"), summary = base::GDE_TMP("2");

  const rt::Value title = rt::invoke(NAZIV_FAKTURE2, {});
  rt::vars::assign("anaziv", title);
  rt::vars::assign("oznak_fakture", title.as_array()[0]);
  rt::vars::assign("naziv_fakture", title.as_array()[1]);
  restore();

  const std::string list = args[0].text_or(""), items = args[1].text_or("");
  if (!open(list, "NASLOV") || !open(items, "TABELA")) {
    close("NASLOV");
    restore();
    base::C_GRESKA("Radna tabela fakture se ne može otvoriti:\r\n"_w + list + "\r\n" + items, "STOP");
    return false;
  }
  tables::select_alias("NASLOV");
  rt::vars::assign("brojac1", rt::Value(static_cast<double>(tables::reccount())));
  tables::go_top();
  tables::select_alias("TABELA");
  rt::vars::assign("brojac2", rt::Value(static_cast<double>(tables::reccount())));
  if (tables::reccount() == 0) {
    close("NASLOV");
    close("TABELA");
    restore();
    base::C__GRESKA("* Faktura nema upisane stavke artikala", "STOP", {}, "G1");
    return false;
  }

  tables::select_alias("NASLOV");
  declare_header();
  restore();
  assign_buyer();

  tables::select_alias("TABELA");
  tables::go_top();
  tables::index_on("PPUP_", index);
  assign_sums();
  std::vector<std::string> fields(kSummedFields.begin(), kSummedFields.end());
  tables::Status totalled = tables::total_on("PPUP_", summary, fields);
  tables::go_top();

  const bool retail = sells_at_retail_price(rt::vars::get("xTIP").text_or(""));
  rt::vars::assign("pro_minus_rabat", rt::Value((retail ? sum_of("VRED_MPR") : sum_of("VRED_VPR")) - sum_of("RABD")));
  rt::vars::assign("pdv_osnovica", rt::Value(sum_of("DKUR") - sum_of("PPOD")));
  rt::vars::assign("kupac_slovima", rt::Value("Slovima:"));
  rt::vars::assign("rok_placanja", rt::Value("Rok plaćanja: "_w));
  rt::vars::assign("tekst_gore", rt::Value("Tekst gore"));
  rt::vars::assign("tekst_dole", rt::Value("Tekst dole"));

  if (!totalled.ok() || !open(summary, "PDV")) {
    close("NASLOV");
    close("TABELA");
    restore();
    base::C_GRESKA("Rekapitulacija PDV-a nije napravljena:\r\n"_w + summary + "\r\n" + totalled.message(), "STOP");
    return false;
  }
  for (tables::go_top(); !tables::eof(); tables::skip()) {
    const double rate = tables::field_get("PPUP_").number_or(0);
    if (rate == 10) tables::replace("ROBN_", rt::Value("TOTAL ZA POSEB PDV STOPU"));
    if (rate == 20) tables::replace("ROBN_", rt::Value("TOTAL ZA OPŠTU PDV STOPU"_w));
  }
  tables::go_top();
  rt::invoke(FAKTURA_FR_STAMPA, rt::Args{rt::Value(retail ? 1 : 2)});

  close("PDV");
  close("NASLOV");
  close("TABELA");
  restore();
  return {};
}

}  // namespace invoices::documents
