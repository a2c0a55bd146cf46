/*
 * Prints the school's order and the publishers' order. Each entry point asks for codes through the
 * entry prompts and stores the partner code, the number and the date in public variables. It then
 * shows a summary built from those variables and asks for confirmation. After a yes it gives
 * print_and_archive the item filler and fill_order_list, which writes the header row. The
 * summaries read the variables back, so every assignment has to come before the confirmation.
 * KeepSelection brings the caller's selected area back on return.
 */
#include "invoices/schoolbooks/order_documents.h"

#include <string>
#include <vector>

#include "invoices/laser/buyer_data.h"
#include "invoices/schoolbooks/document_texts.h"
#include "invoices/schoolbooks/entry_prompts.h"
#include "invoices/schoolbooks/order_items.h"
#include "invoices/schoolbooks/schoolbook_document.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/period_prompt.h"
#include "platform/base/table_failure.h"
#include "platform/ini/typed_ini.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {

namespace vars = package::vars;

namespace {

// The separator is 45 underscores wide, the same width as the summaries' blank line.
const std::string kRule(45, '_');

// The title printed: the kind when it is exactly one of the two documents.
std::string document_title(const rt::Value& kind) {
  const std::string k = kind.text_or("");
  // The match is exact: "PRIJEMNICA" prints as is, while a lower-case or padded kind prints as
  // "RAČUN".
  return k == "NARUDŽBENICA"_w || k == "PRIJEMNICA" ? k : "RAČUN"_w;
}

// The header row of an order: the buyer's code, kind and name from the
// partner tables, the store, the total of the items. False after a box when
// the list cannot be opened (nothing written) or the row was not written.
bool fill_order_list(const std::string& list, const laser::BuyerData& buyer, const char* store_name,
                     const documents::InvoiceContext& invoice) {
  // The list opens in a new area, and KeepSelection returns to the caller's area afterwards.
  tables::KeepSelection keep;
  if (const tables::Status opened = base::use_table(list, {.alias = "SPI", .exclusive = false, .new_area = true});
      !opened.ok()) {
    // For a list held by another user, this function shows no box of its own.
    if (!base::held_by_another(opened)) work_table_unavailable(list);
    return false;
  }
  const rt::Value& date = invoice.date;
  // ZBIR_ takes invoice.total, which write_items sets to the retail value of the written items.
  tables::Status st = tables::append_record({
      {"BRJ0_", invoice.number},
      {"DAT0_", date},
      {"BRJ1_", rt::Value(std::string(12, ' '))},
      {"DAT1_", date},
      {"VAL1_", date},
      {"DOBS_", rt::Value(buyer[laser::kBuyerCode])},
      {"DOBO_", rt::Value(buyer[laser::kBuyerKind])},
      {"MAGS_", rt::Value(invoice.store)},
      {"OPST_", rt::Value("  ")},
      {"ZNAK_", rt::Value(" ")},
      {"FLAG_", rt::Value(" ")},
      {"STAT_", rt::Value(" ")},
      {"DOBN_", rt::Value(buyer[laser::kBuyerName])},
      {"MAGN_", rt::Value(store_name)},
      {"DKUR_", rt::Value(0)},
      {"ZBIR_", rt::Value(invoice.total)},
  });
  // The close runs even after a failed append, and its status is merged in, so table_written
  // reports either failure.
  st.also(tables::close_area());
  return base::table_written(st, list);
}

// ---- The school's order ----

const std::vector<std::string>& school_prompt_help() {
  // The static list is built once and shared by both prompts of the school's order.
  static const std::vector<std::string> lines = {
      "ŠIFRA IZDAVAČA, ŠIFRA ŠKOLE I BROJ NARUDŽBENICE ZA KNJIGE   "_w,
      std::string(60, '_'),
      " ",
      "Zbog automatskog formiranja broja porudžbenica za izdavača  "_w,
      "i čuvanja tih porudžbenica u arhivi porudžbenica za škole,  "_w,
      "šifre izdavača se moraju razlikovati od šifi škola, i mogu  "_w,
      "biti samo brojevi od 0001 do 0050, dok šifre škola mogu     "_w,
      "biti samo brojevi od 0051 do 0099, a redni brojevi porudžb. "_w,
      "za škole i porudžbenica za izdavača, mogu biti samo brojevi "_w,
      "od 0001 do 0099, što znači da jedan izdavač i jedna škola   "_w,
      "mogu imati u arhivi najviše 99 porudžbenica/prijemnica i sl."_w,
      " ",
      "Primer: ŠIFRA IZDAVAČA 0044 i redni broj porudžbenice 0077"_w,
      "i šifra prodajnog objekta u koji se primaju zalihe knjiga 20"_w,
      "formiraju broj porudžbenice za izdavača: F20-4477"_w,
      " ",
      "Primer: ŠIFRA ŠKOLE 0099 i redni broj porudžbenice 0077"_w,
      "i šifra prodajnog objekta u koji se primaju zalihe knjiga 20"_w,
      "formiraju broj porudžbenice za školu: F20-9977"_w,
      " ",
      "Šifre/brojevi se mogu upisivati kao 0,1,2,3... 33,123,1234..."_w,
      " ",
  };
  return lines;
}

std::string school_summary(const std::string& store, const std::string& ordinal) {
  // The summary reads sifra_skole and broj_fakture, so it must be built after they are assigned.
  return box_text({
      "ŠIFRA PRODAJNOG OBJEKTA JE  : "_w + store,
      "ŠIFRA ŠKOLE JE              : "_w + var_text(vars::sifra_skole),
      "REDNI BROJ NARUDŽBENICE JE  : "_w + ordinal,
      "BROJ NARUDŽBENICE JE        : "_w + var_text(vars::broj_fakture),
      kRule,
      std::string(45, ' '),
      "DATUM NARUDŽBE je drugi datum zadatog perioda"_w,
      period_line(),
      "za izmenu tog datuma mora se izmeniti period.",
  });
}

// ---- The publishers' order ----

enum class Scope { AllAll, AllOne, OneAll, OneOne, Other };

Scope scope_of(const rt::Value& text) {
  const std::pair<const char*, Scope> scopes[] = {{"svi-izdavaci-sve-skole", Scope::AllAll},
                                                  {"svi-izdavaci-jedna-skola", Scope::AllOne},
                                                  {"jedan-izdavac-sve-skole", Scope::OneAll},
                                                  {"jedan-izdavac-jedna-skola", Scope::OneOne}};
  for (const auto& [name, scope] : scopes)
    if (text.text_or("") == name) return scope;
  return Scope::Other;
}

// The publics of a publishers' order with their starting values for the
// publisher's code.
void order_defaults(const std::string& store, const std::string& publisher) {
  rt::vars::set_public(vars::sifra_izdavaca, rt::Value(publisher));
  rt::vars::set_public(vars::sifra_skole, rt::Value(kAllCodes));
  // The ordinal part starts as "00": publisher 0044 at store 20 gives F20-4400, and all publishers
  // gives F20-0000.
  rt::vars::set_public(vars::broj_fakture, rt::Value("F" + store + "-" + rt::right(publisher, 2) + "00"));
  rt::vars::set_public(vars::datum_fakture, rt::vars::get("DATUM2"));
  rt::vars::set_public(vars::koja__skola, rt::Value(kAllCodes));
  rt::vars::set_public("tekst__koja__skola", rt::Value(all_schools_line()));
}

std::string publisher_summary(const std::string& store) {
  return box_text({
      "ŠIFRA PRODAJNOG OBJEKTA JE  : "_w + store,
      "ŠIFRA IZDAVAČA JE           : "_w + var_text(vars::sifra_izdavaca),
      "BROJ NARUDŽBENICE JE        : "_w + var_text(vars::broj_fakture),
      kRule,
      std::string(45, ' '),
      "DATUM NARUDŽBE je drugi datum zadatog perioda"_w,
      period_line(),
      "za izmenu tog datuma mora se izmeniti period.",
      kRule,
      " ",
      var_text("tekst__koja__skola"),
  });
}

// The codes and the number the scope asks for; false when a prompt was
// cancelled.
bool ask_publisher_order(Scope scope, const std::string& store) {
  // Other asks for nothing and keeps the all-publishers, all-schools defaults set by the caller.
  if (scope == Scope::Other) return true;
  std::string publisher = kAllCodes;
  if (scope == Scope::OneAll || scope == Scope::OneOne) {
    publisher = SIFRA__IZDAVACA();
    if (publisher.empty()) return false;
  }
  // This runs again after the publisher prompt, so broj_fakture carries that publisher's digits.
  // It also resets the school to all schools before the school prompt, which can narrow it.
  order_defaults(store, publisher);
  if ((scope == Scope::AllOne || scope == Scope::OneOne) && SIFRA__SKOLE().empty()) return false;
  const rt::Value numbering = ini::INI_READ("N", "FAKTURA", "broj_fakture_ON", rt::package_settings_path());
  // Any numbering value other than 1 skips the ordinal prompt and keeps "00". Only a cancelled
  // ordinal prompt makes the result false.
  return numbering.number_or(0) != 1 || !BROJ__FAKTURE(store, publisher).empty();
}

}  // namespace

rt::Value STAMPA__FAKTURE__SKOLI(const rt::Args& args) {
  tables::KeepSelection keep;
  const std::string store = start_document();
  rt::vars::set_public(vars::xKupac, rt::Value("SKOLA"));
  for (std::string_view name : {vars::sifra_skole, vars::broj_fakture, vars::datum_fakture})
    rt::vars::declare_private(name);

  const std::string help = joined(school_prompt_help(), "\r\n");
  // Both prompts show the same help. A cancel returns false before anything is assigned.
  const std::string school_answer = ask_code("Šifra škole:"_w, "Šifra 0051-0099"_w, help);
  if (school_answer.empty()) return false;
  const std::string school = four_digits(school_answer);
  const std::string ordinal_answer = ask_code("Redni broj fakture:", "Broj 0001-9999", help);
  if (ordinal_answer.empty()) return false;
  const std::string ordinal = four_digits(ordinal_answer);
  // For example, school "51" becomes 0051 and ordinal "7" becomes 0007, so store 20 gives
  // F20-5107.
  rt::vars::assign(vars::broj_fakture, rt::Value("F" + store + "-" + rt::right(school, 2) + rt::right(ordinal, 2)));
  rt::vars::assign(vars::sifra_skole, rt::Value(school));
  // datum_fakture is read only after the period is loaded, so it is the period's second date, as
  // the summary states.
  base::PERIOD_IZ_TABELE();
  rt::vars::assign(vars::datum_fakture, rt::vars::get("DATUM2"));
  // A no at the summary returns NIL and not false, so the caller can tell a declined document from
  // a cancelled prompt.
  if (!base::C__NEDA(school_summary(store, ordinal), "NARUDŽBENICA I PRIJEMNICA ZA ŠKOLU"_w, {}, "C")) return {};

  print_and_archive({.archived = ArchivedDocument::SchoolOrder,
                     .type_mark = "08",
                     .title = document_title(args[0]),
                     .buyer_kind = "SKOLA",
                     .buyer_code = school,
                     .invoice = document_context(store),
                     .fill_items = fill_school_order_items,
                     .fill_list = [&](const std::string& list, const documents::InvoiceContext& invoice) {
                       // school is captured by reference; the lambda is called only inside
                       // print_and_archive, while school still exists.
                       return fill_order_list(list, laser::school_data(school), "KNJIGE-ZA-SKOLE", invoice);
                     }});
  return {};
}

rt::Value STAMPA__FAKTURE__IZDAVACU(const rt::Args& args) {
  tables::KeepSelection keep;
  // If the work period is declined, nothing is set and the result is NIL.
  if (!base::PERIOD_DATUMA2()) return {};
  const std::string store = start_document();
  rt::vars::set_public(vars::xKupac, rt::Value("IZDAVAC"));
  // The names follow the store code, for example "OS_20.DBF" for store 20.
  rt::vars::set_public("S_DBF", rt::Value("OS_" + store + ".DBF"));
  rt::vars::set_public("S_DBF_S", rt::Value("OS_" + store + "_S.NTX"));
  rt::vars::set_public("S_DBF_N", rt::Value("OS_" + store + "_N.NTX"));
  // The defaults are set before the scope is read, so an Other scope prints for all publishers and
  // all schools.
  order_defaults(store, kAllCodes);
  if (!ask_publisher_order(scope_of(args[1]), store)) return false;
  if (!base::C__NEDA(publisher_summary(store), "NARUDŽBENICA I PRIJEMNICA ZA IZDAVAČA"_w, {}, "C")) return {};

  print_and_archive({.archived = ArchivedDocument::PublisherOrder,
                     .type_mark = "08",
                     .title = document_title(args[0]),
                     .buyer_kind = "IZDAVAC",
                     .buyer_code = var_text(vars::sifra_izdavaca),
                     .invoice = document_context(store),
                     .fill_items = fill_publisher_order_items,
                     .fill_list = [](const std::string& list, const documents::InvoiceContext& invoice) {
                       // sifra_izdavaca is read when the header row is written, not captured here,
                       // so it reflects whatever the prompts left in it.
                       return fill_order_list(list, laser::publisher_data(var_text(vars::sifra_izdavaca)),
                                              "KNJIGE-ZA-IZDAVACE", invoice);
                     }});
  return {};
}

}  // namespace invoices::schoolbooks
