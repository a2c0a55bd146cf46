/*
 * Checks a proposed register database and activates a register on it. normalise turns the three
 * arguments into a Proposal, check tests the folder and, only inside a present folder, its KROBA_
 * and KASA_ tables, and show_report puts the result in one box. KASA_CREATE runs that check
 * through KASA_KONTROLA, then asks for confirmation and the level-9 access code, makes the folder
 * the data folder, writes the KASA.INI keys, registers with the server, forms the tables and ends
 * the program. Every stop before write_settings returns NIL and leaves KASA.INI untouched.
 */
#include "register/setup/database_activation.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/access_code.h"
#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/package/valmerixs.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "register/database_forming.h"
#include "register/setup/setup_texts.h"
#include "register/table_names.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/settings_loader.h"

namespace mostran::setup {
namespace {

// Headings for each part of the report: the first says the item was found, the second that it was
// not.
constexpr const char* kExists = "POSTOJI:";
constexpr const char* kMissing = "N E  P O S T O J I:";

// One proposal as normalise leaves it: the folder without surrounding blanks, and the store code
// and register number in two-digit form.
struct Proposal {
  std::string folder;
  std::string store;
  std::string reg;
};

// An argument that holds no text counts as empty, so an absent store code or register number
// becomes "00".
Proposal normalise(const rt::Args& args) {
  return {rt::alltrim(args[0].text_or("")), two_digit_code(args[1]), two_digit_code(args[2])};
}

// Results of the check; articles and items stay false whenever folder is false.
struct Check {
  bool folder = false;
  bool articles = false;
  bool items = false;
};

// A table of the folder, tested only when its code can name a file.
bool table_exists(const std::string& folder, const std::string& prefix, const std::string& code) {
  // A code that fails safe_file_code is reported missing without any disk lookup.
  if (!safe_file_code(code)) return false;
  // For folder F, prefix "KROBA_" and code "11", the file tested is F\KROBA_11.DBF.
  return rt::file_exists(folder + "\\" + prefix + code + ".DBF");
}

Check check(const Proposal& p) {
  Check c;
  std::error_code ec;
  // An empty folder counts as missing, and the error_code overload makes an unreadable path give
  // false instead of throwing.
  c.folder = !p.folder.empty() && std::filesystem::is_directory(rt::resolve_path(p.folder), ec);
  c.articles = c.folder && table_exists(p.folder, "KROBA_", p.store);
  c.items = c.folder && table_exists(p.folder, "KASA_", p.reg);
  return c;
}

void show_report(const Proposal& p, const Check& c) {
  std::vector<std::string> lines = {
      c.folder ? kExists : kMissing,
      "FOLDER U KOME JE BAZA PODATAKA KASE:",
      p.folder,
      "",
      c.articles ? kExists : kMissing,
      "PRODAJNI OBJEKAT SA ŠIFROM  : "_w + p.store,
      "",
      c.items ? kExists : kMissing,
      "REGISTAR KASA SA BROJEM KASE: " + p.reg,
      "",
  };
  const bool ok = c.folder && c.articles && c.items;
  if (ok) {
    lines.insert(lines.end(), {"Baza podataka kase postoji a operacija    ", "   [ Aktiviranje kase ]     ",
                               "Aktiviraće za rad tu bazu podataka kase   "_w});
    base::C__PROCITAJ(join(lines), "KONTROLA: BAZA PODATAKA KASE JE OK:", "", "C", "B");
    return;
  }
  // When the folder is present but a table is missing, activation would form a new database there;
  // with no folder, the text ends with the folder's path, since that folder must be made first.
  if (c.folder) {
    lines.insert(lines.end(),
                 {"Baza podataka kase ne postoji i operacija:", "   [ Aktiviranje kase ]      ",
                  "formiraće novu Bazu podataka kase u gore  "_w, "datom folderu, za dati objekat i broj kase"});
  } else {
    lines.insert(lines.end(),
                 {"Baza podataka kase u zadatom folderu, koji", "ne postoji, može se formirati iz operacije"_w,
                  "   [ Aktiviranje kase ]      ", "tek pošto prethodno bude napravljen folder"_w, p.folder});
  }
  base::C__PROCITAJ(join(lines), "KONTROLA: BAZA PODATAKA KASE NIJE OK:", "", "C", "R");
}

// Asks Yes or No, worded for an existing or a new register; MAG and KAS, just assigned by
// KASA_CREATE, give the object line, for example "        OBJEKAT 05 KASA 02".
bool confirmed(bool existing) {
  const std::string object_line =
      "        OBJEKAT " + rt::vars::get("MAG").text_or("") + " KASA " + rt::vars::get("KAS").text_or("");
  const std::string title =
      existing ? "Aktiviranje Postojeće kase"_w : std::string("Formiranje i Aktiviranje Nove kase");
  const std::string action =
      existing ? "Aktivira se rad sa postojećom kasom"_w : std::string("Formira se i aktivira se Nova kasa");
  return base::C__NEDA(join({title, " ", action, object_line, " "}), title, "", "CB", "R");
}

// Stores the new register's keys in KASA.INI; false at the first key that
// cannot be written.
bool write_settings(const Proposal& p) {
  using settings::store::kasa_ini_key;
  const std::string ini = settings::store::kasa_ini_path();
  // Both locations take the folder; the _fix keys repeat the store code and register number.
  const std::pair<const settings::store::KasaIniKey&, std::string> keys[] = {
      {kasa_ini_key("cLokacija_Prijema"), p.folder}, {kasa_ini_key("cLokacija_Slanja"), p.folder},
      {kasa_ini_key("cObjekat_Kase"), p.store},      {kasa_ini_key("cBroj_Kase"), p.reg},
      {kasa_ini_key("cObjekat_Kase_fix"), p.store},  {kasa_ini_key("cBroj_Kase_fix"), p.reg},
  };
  // Keys written before a failing one stay in KASA.INI.
  for (const auto& [key, value] : keys)
    if (!settings::store::write_kasa_ini(key, value, ini)) return false;
  return true;
}

// CREATE_SERVER_VARIJABLE comes first so the DB_ variables exist before four of them are set;
// DB_naziv, DB_objeko and DB_kivo are passed as they stand.
void register_with_server(const Proposal& p) {
  rt::invoke(package::CREATE_SERVER_VARIJABLE, {});
  rt::vars::set_public("DB_adresa", p.folder);
  rt::vars::set_public("DB_firma", rt::invoke(package::FI_FIRMA, {1}));
  rt::vars::set_public("DB_godina", rt::invoke(package::FI_GODINA, {1}));
  rt::vars::set_public("DB_objekt", p.store);
  rt::ValueList values;
  // This order fixes the registration's positions: 0 the folder, 1 the firm, 3 the year, 4 the
  // store code.
  for (const char* name : {"DB_adresa", "DB_firma", "DB_naziv", "DB_godina", "DB_objekt", "DB_objeko", "DB_kivo"})
    values.push_back(rt::vars::get(name));
  rt::invoke(package::CREATE_SERVER_UPIS, rt::Args(values));
  rt::invoke(package::DB_PUT, {});
  rt::invoke(package::BAZA, {});
}

}  // namespace

// The text is read as a number and written with two digits: "7" gives "07", " 12" gives "12", and
// "" or a non-text value gives "00".
std::string two_digit_code(const rt::Value& entry) { return rt::strzero(rt::val(entry.text_or("")), 2); }

rt::Value KASA_KONTROLA(const rt::Args& args) {
  tables::KeepSelection keep;
  const Proposal p = normalise(args);
  const Check c = check(p);
  show_report(p, c);
  // Activation possible is the folder flag itself, so the first two elements are always equal.
  return rt::Value::array({c.folder, c.folder, c.articles, c.items});
}

rt::Value KASA_CREATE(const rt::Args& args) {
  const Proposal p = normalise(args);
  rt::vars::assign("MAG", p.store);
  rt::vars::assign("KAS", p.reg);

  // Invoked as an export, so the report box is shown here too.
  const rt::Value result = rt::invoke(KASA_KONTROLA, args);
  const rt::ValueList& c = result.as_array();
  // A missing folder ends the call after the report alone.
  if (!c[0].logical_or(false)) return {};
  // Checked after the report and before any question, so a code such as "123" gets a refusal box
  // as the second box.
  if (!safe_file_code(p.store) || !safe_file_code(p.reg)) {
    base::C__GRESKA("Šifra objekta i broj kase moraju biti brojevi od 00 do 99"_w, "Aktiviranje kase", "", "CB", "R");
    return {};
  }
  // The register counts as existing only when both tables were found.
  if (!confirmed(c[2].logical_or(false) && c[3].logical_or(false))) return {};
  // Without the level-9 access code, the call stops before anything is written.
  if (!base::C__SIFRA(9)) return {};

  // The chosen folder becomes the data folder first: a folder that cannot be
  // entered leaves KASA.INI and the server as they were. The program folder
  // stays where it is when the current folder changes.
  const std::string previous_data_dir = rt::data_dir();
  rt::set_program_dir(rt::program_dir());
  // set_data_dir returns false when the folder cannot be entered, for example when it was removed
  // while the question was open.
  if (!rt::set_data_dir(rt::resolve_path(p.folder))) {
    base::C__GRESKA("Folder baze podataka kase nije dostupan:;" + p.folder, "Aktiviranje kase", "", "CB", "R");
    return {};
  }
  if (!write_settings(p)) {
    // Back to the folder the call began in; the box below is the failure reported.
    (void)rt::set_data_dir(previous_data_dir);
    base::C__GRESKA("Podešavanja kase nisu upisana:;"_w + rt::shown_path(settings::store::kasa_ini_path()), "Aktiviranje kase", "",
                    "CB", "R");
    return {};
  }
  // Registration, loading the settings and forming the tables follow only once KASA.INI holds all
  // six keys.
  register_with_server(p);
  rt::invoke(settings::store::KASA_INIT, {});
  rt::invoke(FORMIRAJ_DBF_NTX_KASE, {});
  base::C__PORUKA("BAZA PODATAKA KASE AKTIVIRANA", "RESTARTUJ PROGRAM");
  // The program ends here; under tests QUIT_QUIT throws rt::ProgramEnd, so no value is returned.
  base::QUIT_QUIT();
}

}  // namespace mostran::setup
