/*
 * Forms a register's database from the list in db::database_tables(). Each table whose data file
 * is missing is created and indexed, and each existing table flagged reindexed gets its indexes
 * rebuilt. Creating the article table also copies its file under the ROBA_PRN name. After forming,
 * ensure_database_formed() ends the program at the first table that is still missing. Both
 * exported entries set the table-name variables first, then form, show a closing box and end the
 * program.
 */
#include "register/database_forming.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/database_tables.h"
#include "register/tables/table_ops.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace mostran {

namespace {

using db::data_file_exists;
using db::name_from;
using db::var_file_exists;

// The copy of a newly created article table under its ".TMP" name.
void copy_new_article_table() {
  // Both names come from the table-name variables. If either is empty, no copy is made.
  std::string from = name_from("SPISAK_ROBE");
  std::string to = name_from("ROBA_PRN");
  if (from.empty() || to.empty()) return;
  std::string bytes;
  rt::Status st = rt::read_file(rt::resolve_path(from), bytes);
  // The write runs only after a successful read, so st holds the first failure, and the box shows
  // its cause.
  if (st.ok()) st = rt::write_file_atomic(rt::resolve_path(to), bytes);
  if (!st.ok()) base::C__GRESKA("Upis u " + to + " nije uspeo:;" + ui::serbian_cause(st), to);
}

// An unset variable, or one without text, gives "".
std::string text_of(const char* var) { return rt::vars::get(var).text_or(""); }

// "... ;ZA ... KASU SA REDNIM BROJEM kas;U PRODAJNOM OBJEKTU SA ŠIFROM mag"
std::string database_lines(const std::string& first, const std::string& second, const std::string& kas,
                           const std::string& mag) {
  // Example: first "A ", second "B ", kas "02" and mag "05" give "A ;B 02;U PRODAJNOM OBJEKTU SA
  // ŠIFROM 05".
  return first + ";" + second + kas + ";" + "U PRODAJNOM OBJEKTU SA ŠIFROM "_w + mag;
}

constexpr const char* kRestart = "R E S T A R T  P R O G R A M A";

void form_table(const db::DatabaseTable& t) {
  t.create({});
  // Tables without an indexes callback get only their data file.
  if (t.indexes) (void)db::build_indexes(t.indexes());  // one not built is built at the next start
  // The article table is recognised by its create function being db::ROBA.
  if (t.create == &db::ROBA) copy_new_article_table();
}

}  // namespace

void form_database() {
  // An existing table keeps its rows; only its reindexed flag decides whether its indexes are
  // rebuilt.
  for (const db::DatabaseTable& t : db::database_tables()) {
    if (!data_file_exists(db::file_of(t)))
      form_table(t);
    else if (t.reindexed)
      (void)db::build_indexes(t.indexes());
  }
}

void form_missing_tables() {
  for (const db::DatabaseTable& t : db::database_tables())
    if (!data_file_exists(db::file_of(t))) form_table(t);
  // A table whose creation failed is still missing here, so this check ends the program and names
  // it.
  ensure_database_formed();
}

void ensure_database_formed() {
  for (const db::DatabaseTable& t : db::database_tables()) {
    std::string file = db::file_of(t);
    if (data_file_exists(file)) continue;
    base::C__GRESKA("TABELA " + file + " NIJE FORMIRANA.;BAZA PODATAKA KASE NIJE POTPUNA.", "FORMIRANJE BAZE PODATAKA",
                    13, "C");
    base::QUIT_QUIT();
  }
}

rt::Value FORMIRAJ_DEFAULT_DBF_NTX_KASE(const rt::Args&) {
  // The default codes must be set before forming, so that db::file_of resolves to the default
  // register's files.
  set_register_names(kDefaultCode);
  set_store_names(kDefaultCode);
  set_customer_names();
  base::EC_P();
  form_database();
  base::EC_K();
  // The success box is shown only after every table is confirmed present.
  ensure_database_formed();
  base::C__PORUKA(
      database_lines("FORMIRANA JE NOVA BAZA PODATAKA ", "ZA NOVU KASU SA REDNIM BROJEM ", kDefaultCode, kDefaultCode) +
          ";" + kRestart,
      "FORMIRANA JE DEFAULT BAZA PODATAKA KASE", 14, "C");
  base::QUIT_QUIT();
}

rt::Value FORMIRAJ_DBF_NTX_KASE(const rt::Args&) {
  // The caller's work area is saved and selected again after forming, so the caller is left on its
  // own area.
  int caller_area = ::tables::current_area();
  KASA_DBF_NAZIV({});
  std::string kas = text_of("KAS");
  std::string mag = text_of("MAG");
  // Codes with anything but letters and digits end the program before any file is touched.
  if (!safe_file_code(mag) || !safe_file_code(kas)) {
    // No file name is formed from such codes, so there is nothing to form.
    base::C__GRESKA(
        "ŠIFRA PRODAJNOG OBJEKTA I BROJ KASE;MOGU SADRŽATI SAMO SLOVA I CIFRE:; * prodajni objekat sa šifrom  = "_w +
            mag + "; * kasa sa jedinstvenim brojem = " + kas,
        "BAZA PODATAKA KASE", 13, "C");
    base::QUIT_QUIT();
  }
  // The database counts as new if either the item file or the article file is missing. Otherwise
  // the existing one is tidied: missing tables are created and flagged indexes rebuilt.
  bool is_new = !var_file_exists("KASA_STAV") || !var_file_exists("SPISAK_ROBE");
  if (is_new) {
    // Answering No ends the program before anything is written.
    if (!base::C__NEDA(database_lines("FORMIRA SE NOVA BAZA PODATAKA ", "ZA NOVU KASU SA REDNIM BROJEM ", kas, mag),
                       "BAZA PODATAKA NOVE KASE", 13, "C"))
      base::QUIT_QUIT();
    base::EC_P("FORMIRANJE nove baze podataka...");
  } else {
    if (!base::C__NEDA(
            database_lines("UREĐUJE SE POSTOJEĆA BAZA PODATAKA "_w, "ZA POSTOJEĆU KASU SA REDNIM BROJEM "_w, kas, mag),
            "BAZA PODATAKA POSTOJEĆE KASE"_w, 12, "C"))
      base::QUIT_QUIT();
    base::EC_P("UREĐENJE postojeće baze podataka..."_w);
  }
  form_database();
  base::EC_K();
  ::tables::select_area(caller_area);
  ensure_database_formed();
  if (is_new)
    base::C__PORUKA(
        database_lines("FORMIRANA JE NOVA BAZA PODATAKA ", "ZA NOVU KASU SA REDNIM BROJEM ", kas, mag) + ";" + kRestart,
        "FORMIRANA JE BAZA PODATAKA NOVE KASE", 14, "C");
  else
    base::C__PORUKA(
        database_lines("UREĐENA JE POSTOJEĆA BAZA PODATAKA "_w, "ZA POSTOJEĆU KASU SA REDNIM BROJEM "_w, kas, mag) +
            ";" + kRestart,
        "UREĐENA JE BAZA PODATAKA POSTOJEĆE KASE"_w, 14, "C");
  base::QUIT_QUIT();
}

}  // namespace mostran
