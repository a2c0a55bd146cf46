/*
 * Forms the register's file names from the store code and register number and publishes them, with
 * the fixed customer names and the work-area numbers, as public named variables. KASA_DBF_NAZIV
 * declares every name in kDeclared and reloads KASA.INI. It then reads cObjekat_Kase and
 * cBroj_Kase and calls the three setters in turn. register_file_names reads the same variables
 * back, so it sees whatever the last call left.
 */
#include "register/table_names.h"

#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran {

namespace {

using rt::vars::set_public;

// Declared public (holding false until set) before the settings are loaded,
// in this order; the last six are never set here and exist for the host.
constexpr const char* kDeclared[] = {
    "KASA_STAV_SELECT",
    "KASA_STAV",
    "KASA_STAV_BROJ",
    "KASA_STAV_DATUM",
    "KASA_BLOK_SELECT",
    "KASA_BLOK",
    "KASA_BLOK_BROJ",
    "KASA_BON_SELECT",
    "KASA_BON",
    "KASA_PRN_SELECT",
    "KASA_PRN",
    "SPISAK_ROBE_SELECT",
    "SPISAK_ROBE",
    "SPISAK_ROBE_SIFRA",
    "SPISAK_ROBE_NAZIV",
    "SPISAK_ROBE_BARCOD",
    "SPISAK_ROBE_KATBR",
    "ROBA_PRN",
    "KUPCI_SPISAK_SELECT",
    "KUPCI_SPISAK",
    "KUPCI_SPISAK_SIFRA",
    "KUPCI_SPISAK_NAZIV",
    "KUPCI_RACUNI_SELECT",
    "KUPCI_RACUNI",
    "KUPCI_RACUNI_SIFRA",
    "SPISAK_POREZA_SELECT",
    "SPISAK_POREZA",
    "ARHIVA",
    "ARHIVA_B",
    "ARHIVA_D",
    "KASA_DEL",
    "KASA_DEL_BROJ",
    "KASA_DEL_DATUM",
    "KASA_TMP",
    "ROBA_TMP",
};

// prefix + code + suffix, or the empty text when code may not form a name.
std::string formed(const char* prefix, const std::string& code, const char* suffix) {
  // For example, prefix "KASA_", code "02" and suffix ".DBF" give "KASA_02.DBF"; code "0/2" gives
  // the empty text.
  if (!safe_file_code(code)) return {};
  return prefix + code + suffix;
}

// A variable that holds no text, such as a declared public still holding false, reads as the empty
// text.
std::string setting_text(const char* name) { return rt::vars::get(name).text_or(""); }

}  // namespace

// The empty code passes because the loop never runs; any byte outside the two ASCII ranges, a
// non-ASCII letter's included, fails the whole code.
bool safe_file_code(std::string_view code) {
  for (char c : code) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) return false;
  }
  return true;
}

// KASA_PRN and KASA_TMP get the same name: with kas "02" both hold "KASA_02.TMP".
void set_register_names(const std::string& kas) {
  set_public("KASA_STAV", formed("KASA_", kas, ".DBF"));
  set_public("KASA_STAV_BROJ", formed("KASAB_", kas, ".NTX"));
  set_public("KASA_STAV_DATUM", formed("KASAD_", kas, ".NTX"));
  set_public("KASA_DEL", formed("KASO_", kas, ".DBF"));
  set_public("KASA_DEL_BROJ", formed("KASOB_", kas, ".NTX"));
  set_public("KASA_DEL_DATUM", formed("KASOD_", kas, ".NTX"));
  set_public("KASA_BON", formed("KBON_", kas, ".DBF"));
  set_public("KASA_PRN", formed("KASA_", kas, ".TMP"));
  set_public("KASA_TMP", formed("KASA_", kas, ".TMP"));
  set_public("KASA_BLOK", formed("KBLOK_", kas, ".DBF"));
  set_public("KASA_BLOK_BROJ", formed("KBLOK_", kas, ".NTX"));
}

void set_store_names(const std::string& mag) {
  // Checked here because the package's article names are not built through formed, yet must also
  // stay empty for a refused code.
  const bool named = safe_file_code(mag);
  set_public("SPISAK_ROBE", named ? package::article_table_file(mag) : "");
  for (const db::ArticleIndexName& n : db::kArticleIndexNames)
    set_public(n.var, named ? package::article_index_file(mag, n.index) : "");
  set_public("ROBA_PRN", formed("KROBA_", mag, ".TMP"));
  set_public("ROBA_TMP", formed("KROBA_", mag, ".TMP"));
}

void set_customer_names() {
  set_public("KUPCI_SPISAK", db::kCustomers);
  set_public("KUPCI_SPISAK_SIFRA", db::kCustomersByCode);
  set_public("KUPCI_SPISAK_NAZIV", db::kCustomersByName);
  set_public("KUPCI_RACUNI", db::kAccounts);
  set_public("KUPCI_RACUNI_SIFRA", db::kAccountsByCustomer);
}

std::vector<std::string> register_file_names() {
  std::vector<std::string> files;
  for (std::string_view name : kDeclared) {
    // The *_SELECT names hold work-area numbers, not file names, so they are skipped by name. Any
    // other variable holding no text, such as one declared and left false, reads as empty and is
    // dropped.
    if (name.ends_with("_SELECT")) continue;
    const std::string file = rt::vars::get(std::string(name)).text_or("");
    if (!file.empty()) files.push_back(file);
  }
  return files;
}

rt::Value KASA_DBF_NAZIV(const rt::Args&) {
  // Declaring first makes every listed name exist even when nothing below assigns it; such a name
  // holds false.
  for (const char* name : kDeclared) rt::vars::declare_public(name);
  // The names follow KASA.INI as it stands now.
  settings::store::KASA_INIT_INI({});
  std::string mag = setting_text("cObjekat_Kase");
  std::string kas = setting_text("cBroj_Kase");
  set_public("MAG", mag);
  set_public("KAS", kas);

  set_public("KASA_STAV_SELECT", 4);
  set_public("KASA_BON_SELECT", 27);
  set_public("KASA_BLOK_SELECT", 1);
  set_register_names(kas);
  set_public("SPISAK_ROBE_SELECT", 7);
  set_store_names(mag);
  set_public("KUPCI_SPISAK_SELECT", 5);
  set_public("KUPCI_RACUNI_SELECT", 6);
  set_customer_names();
  return {};
}

}  // namespace mostran
