#include "register/database_check.h"

#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/table_failure.h"
#include "platform/ini/typed_ini.h"
#include "platform/tables/work_areas.h"
#include "register/database_forming.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/database_tables.h"
#include "register/tables/header_upgrade.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"

namespace mostran {

namespace {

using db::data_file_exists;
using db::name_from;

bool var_file_exists(const char* var) { return data_file_exists(name_from(var)); }

// The lines of the box shown when the configured register's database is
// incomplete, joined by ";".
std::string missing_database_text() {
  std::string mag = rt::vars::get("MAG").text_or("");
  std::string kas = rt::vars::get("KAS").text_or("");
  const std::string lines[] = {
      "NE POSTOJI BAZA PODATAKA KASE KOJA JE",
      "UPISANA U NALOG ZA AKTIVIRANJE KASE:",
      " * upisano u nalog:                 ",
      " * prodajni objekat sa šifrom  = "_w + mag,
      " * kasa sa jedinstvenim brojem = " + kas,
      " ",
      "Za konekciju na ovu bazu podataka treba",
      "je prvo formirati-aktivirati iz menija:",
      "      [KASA U FIRMI]",
      "      [AKTIVIRANJE KASE]",
      "---------------------------------------",
      "ZA NASTAVAK RADA KASA SE KONEKTUJE NA",
      "POSTOJEĆU DEFAULT BAZU BAZU PODATAKA:"_w,
      " * upisuje se u nalog:               ",
      " * prodajni objekat sa šifrom  = "_w + kDefaultCode,
      " * kasa sa jedinstvenim brojem = " + std::string(kDefaultCode),
      " ",
  };
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += ';';
    text += line;
  }
  return text;
}

}  // namespace

rt::Value KASA(const rt::Args&) {
  rt::vars::set_public("naziv_dokumenta", "FISKALNA REGISTAR KASA");
  rt::vars::set_public("REFERAT", "REGISTAR KASA");
  rt::invoke(&settings::store::KASA_INIT_INI, {});
  // The first start in a data folder forms the default database, whatever
  // store and register are configured.
  if (!data_file_exists("KROBA_11.DBF") || !data_file_exists("KASA_11.DBF")) {
    FORMIRAJ_DEFAULT_DBF_NTX_KASE({});
    return {};
  }
  KASA_DBF_NAZIV({});
  KASA_DBF({});
  // A first start cut short leaves tables missing for good unless the start
  // forms them.
  form_missing_tables();
  KASA_NTX1({});
  return {};
}

rt::Value KASA_DBF(const rt::Args&) {
  bool complete = true;
  for (const char* var : {"KASA_STAV", "KASA_DEL", "KASA_BON"})
    if (!var_file_exists(var)) complete = false;
  if (var_file_exists("KASA_BLOK"))
    KOREKCIJA_KASA_BLOK({});
  else
    complete = false;
  if (!var_file_exists("SPISAK_ROBE")) complete = false;
  if (!data_file_exists(db::kCustomers)) complete = false;
  if (complete) return {};

  base::C__GRESKA(missing_database_text(), "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:", 13, "C");
  std::string kasa_ini = base::GDE_EXE() + "\\KASA.INI";
  // Without the switch written the names would come back to the missing
  // database: the start ends instead of running on it.
  for (const char* key : {"cObjekat_Kase", "cBroj_Kase"}) {
    if (ini::INI_WRITE("C", "KASA_CFG", key, kDefaultCode, kasa_ini)) continue;
    settings::store::report_kasa_ini_write_failure("KASA_CFG", key);
    base::QUIT_QUIT();
  }
  // The start goes on with the default database; the configured register's
  // missing tables are not created here.
  KASA_DBF_NAZIV({});
  return {};
}

rt::Value KOREKCIJA_KASA_BLOK(const rt::Args&) {
  constexpr const char* kTitle = "Korekcija baze podataka";
  ::tables::KeepSelection keep;
  std::string table = name_from("KASA_BLOK");
  if (!data_file_exists(table)) return {};
  ::tables::Status st = ::tables::use(table, {.alias = "KB", .exclusive = true, .new_area = true});
  if (!st.ok()) {
    // A table that is not a readable table is named with its cause; one that
    // is held elsewhere gets the network-error box.
    if (db::held_elsewhere(st))
      base::S_NET(kTitle);
    else
      base::C__GRESKA(st.message(), kTitle);
    base::QUIT_QUIT();
  }
  bool current = ::tables::field_exists(db::kCurrentLayoutField);
  (void)::tables::close_area();  // only its fields were looked at
  ::tables::select_area(keep.area());
  if (current) return {};
  if (db::upgrade_header_table()) base::C_PORUKA("Korekcija baze podataka izvršena"_w, "Nova Baza podataka");
  return {};
}

rt::Value KASA_NTX1(const rt::Args&) {
  // An index is built again when it is missing or was left behind by a
  // rewrite of its table (PACK, period deletion) that a crash cut short.
  auto usable = [](const char* table, const std::vector<const char*>& indexes) {
    for (const char* index : indexes)
      if (!::tables::index_agrees(name_from(table), name_from(index))) return false;
    return true;
  };
  // A build that fails (a damaged table, or one held by another register)
  // is named with its cause and ends the program: the register does not run
  // on indexes that do not fit their tables, and no table after it is
  // rewritten. A table that is not there is left to the check that forms it.
  auto build = [](rt::Value (*builder)(const rt::Args&), const std::string& table) {
    if (builder({}).logical_or(false)) return;
    const ::tables::Status& why = db::last_build_failure();
    if (why.ok() || why.kind() == ::tables::Status::Kind::NotFound) return;
    base::table_failure_box(why, table);
    base::QUIT_QUIT();
  };
  std::vector<const char*> article_indexes;
  for (const db::ArticleIndexName& n : db::kArticleIndexNames) article_indexes.push_back(n.var);
  if (!usable("KASA_STAV", {"KASA_STAV_BROJ", "KASA_STAV_DATUM"})) build(&db::KASASTAV_NTX, name_from("KASA_STAV"));
  if (!usable("KASA_DEL", {"KASA_DEL_BROJ", "KASA_DEL_DATUM"})) build(&db::KASADEL_NTX, name_from("KASA_DEL"));
  if (!usable("KASA_BLOK", {"KASA_BLOK_BROJ"})) build(&db::KASABLOK_NTX, name_from("KASA_BLOK"));
  if (!usable("SPISAK_ROBE", article_indexes)) build(&db::ROBA_NTX, name_from("SPISAK_ROBE"));
  if (!usable("KUPCI_SPISAK", {"KUPCI_SPISAK_SIFRA", "KUPCI_SPISAK_NAZIV"}) ||
      !usable("KUPCI_RACUNI", {"KUPCI_RACUNI_SIFRA"})) {
    build(&db::KUP_NTX, db::kCustomers);
    build(&db::KUPCI_NTX, db::kAccounts);
    build(&db::KUPCIOS_NTX, db::kSecondAccounts);
  } else if (!::tables::index_agrees(db::kSecondAccounts, db::kSecondAccountsByCustomer)) {
    // Alone it is built alone: a first start cut short may leave it missing.
    build(&db::KUPCIOS_NTX, db::kSecondAccounts);
  }
  return {};
}

rt::Value KASA_NTX(const rt::Args&) {
  db::rebuild_all_indexes();
  return {};
}

}  // namespace mostran
