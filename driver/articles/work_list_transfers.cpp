#include "driver/articles/work_list_transfers.h"

#include <optional>
#include <string>
#include <vector>

#include "driver/articles/entry_prompt.h"
#include "driver/articles/work_list.h"
#include "driver/articles/work_list_printouts.h"
#include "driver/link/device_exchange.h"
#include "platform/base/access_code.h"
#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/package/article_record.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/settings_loader.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_startup.h"

namespace driver::articles {

namespace {

std::string ini_text(const settings::store::KasaIniKey& key) {
  return settings::store::read_kasa_ini(key, settings::store::kasa_ini_path()).text_or("");
}

// Where the last work list came from; the next one is proposed from there.
constexpr const settings::store::KasaIniKey& kLastSource = settings::store::kasa_ini_key("cRadna_Lista_Kase");

std::string free_numbered_alias(const std::string& wanted) {
  if (tables::area_of(wanted) == 0) return wanted;
  for (int n = 1;; ++n) {
    std::string alias = wanted + std::to_string(n);
    if (tables::area_of(alias) == 0) return alias;
  }
}

// Opens a table in a new area; the area, or 0 (the new empty area closed).
// Another program's hold is waited for, then named in the network box (the
// operator may try again there); `why` gets the failure.
int open_in_new_area(const std::string& file, const std::string& alias, bool exclusive, tables::Status* why = nullptr) {
  tables::select_area(0);
  int area = tables::current_area();
  tables::Status opened = base::use_table(file, {.alias = free_numbered_alias(alias), .exclusive = exclusive});
  if (opened.ok()) return area;
  if (why != nullptr) *why = std::move(opened);
  return 0;
}

tables::Status close_area(int area) {
  if (area == 0) return {};
  tables::select_area(area);
  return tables::close_area();
}

// The source the user names: two digits 1..99 are a store's table in the
// data folder, anything else a file name.
std::string source_of(const std::string& answer) {
  double number = rt::int_part(rt::val(answer));
  if (number > 0 && number < 100) return package::article_table_file(rt::strzero(number, 2));
  return rt::alltrim(answer);
}

bool blank(const rt::Value& v) { return v.is_text() ? rt::alltrim(v.as_text()).empty() : v.is_nil(); }

// The indexes of the register's article table whose files exist, with
// their keys.
std::vector<tables::IndexDef> store_indexes(const std::string& store) {
  std::vector<tables::IndexDef> out;
  for (const package::ArticleIndex& index : package::kArticleIndexes) {
    std::string file = package::article_index_file(store, index);
    if (rt::file_exists(file)) out.push_back({.file = file, .key = index.key});
  }
  return out;
}

// The order of the table open in the selected area that is keyed on the
// article code; 0 when none is open.
int code_order() {
  for (int n = 1; n <= tables::area().order_count(); ++n)
    if (rt::alltrim(tables::index_key(n)) == "ROBS_") return n;
  return 0;
}

// Puts the selected area (the store table, open alone) on the first record
// whose code is `code` (found), or leaves found false when there is none.
// The code index, when open, is asked first, and every record it gives is
// held to the code: one that holds another code means the table was changed
// without its indexes (another program packed it, or wrote a code in place
// of another), and then, as when the index lacks a record that the search
// from the first record in natural order finds, the table's indexes are
// built again (each said) and the area goes on from where it stood.
tables::Status find_article(const std::string& code, bool& found) {
  found = false;
  const int order = code_order();
  if (order > 0) {
    tables::Status st = tables::set_order(order);
    if (st.ok()) st = tables::seek(rt::Value(code));
    if (!st.ok() && tables::area().orders_unusable()) {
      st = tables::rebuild_index_group();
      if (st.ok()) st = tables::seek(rt::Value(code));
    }
    found = st.ok() && tables::found();
    if (!st.ok() || found) return st;
  }
  tables::Status st = tables::set_order(0);
  if (st.ok()) st = tables::locate([&code] { return tables::field_text_as_stored("ROBS_") == code; });
  found = st.ok() && tables::found();
  if (!found || order == 0) return st;
  // The index has no entry of this record's code.
  (void)tables::mark_index_group_not_fitting();
  return tables::rebuild_index_group();
}

// One list record written into the target (its area selected).
tables::Status write_back(const std::vector<std::pair<std::string, rt::Value>>& always,
                          const std::vector<std::pair<std::string, rt::Value>>& when_empty, const std::string& code) {
  bool found = false;
  tables::Status s = find_article(code, found);
  if (s.ok() && !found) s = tables::append_blank();
  for (auto f = always.begin(); s.ok() && f != always.end(); ++f) s = tables::replace(f->first, f->second);
  for (auto f = when_empty.begin(); s.ok() && f != when_empty.end(); ++f)
    if (blank(tables::field_get(f->first)) && !blank(f->second)) s = tables::replace(f->first, f->second);
  return s;
}

// Every list record written into the table of area `to`; stops at the first
// failure.
tables::Status write_list_into(int list, int to) {
  tables::select_area(list);
  tables::Status s = tables::go_top();
  while (s.ok() && !tables::eof()) {
    std::string code = tables::field_text_as_stored("ROBS_");
    std::vector<std::pair<std::string, rt::Value>> always, when_empty;
    for (const char* name : {"ROBS_", "ROBN_", "PPUP_", "CENA_MPR_", "MERA_"})
      always.emplace_back(name, tables::field_get(name));
    for (const char* name : {"GRUP_", "ROBK_", "VEZA_", "DOBK_", "TARI_"})
      when_empty.emplace_back(name, tables::field_get(name));
    tables::select_area(to);
    s = write_back(always, when_empty, code);
    tables::select_area(list);
    if (s.ok()) s = tables::skip();
  }
  return s;
}

// "Ažuriraj": the list written into the open store table, whose indexes are
// open and kept. The store table's record count afterwards; nothing when a
// write failed (why says why).
std::optional<long> update_store(int list, int to, tables::Status& why) {
  tables::Status s = write_list_into(list, to);
  s.also(tables::commit_all());
  tables::select_area(to);
  long total = static_cast<long>(tables::reccount());
  s.also(close_area(to));
  why = s;
  if (!s.ok()) return std::nullopt;
  return total;
}

// The register's article table opened alone, with its index files: those
// that do not fit it (saved whole or packed by another program since they
// were built, marked by a look-up that found them not fitting, cut short)
// are built again first, each said while it is built, so that the
// write-back keeps them all current. The area, or 0 with `why`.
int open_store(const std::string& target, const std::string& store, tables::Status& why) {
  const int area = open_in_new_area(target, "ROBA", true, &why);
  if (area == 0) return 0;
  const std::vector<tables::IndexDef> indexes = store_indexes(store);
  std::vector<std::string> files;
  for (const tables::IndexDef& index : indexes) files.push_back(index.file);
  why = tables::rebuild_index_group(indexes);
  if (why.ok() && !files.empty()) why = tables::set_index(files);
  if (why.ok()) return area;
  (void)close_area(area);  // nothing written through it
  return 0;
}

// Why the register's article table was not opened for the write-back: a
// table another program holds was told as it was waited for; one this
// program holds itself (the sales screen) is named as such, never as
// another user's; a damaged or unreadable one is named with its cause.
void tell_store_refused(const tables::Status& why, const std::string& target, const std::string& title) {
  if (base::held_by_another(why)) return;
  if (why.kind() == tables::Status::Kind::Locked) {
    base::C__GRESKA("Tabela se ne može otvoriti:;"_w + ui::serbian_cause(why) + ";SPISAK ROBE: " + target, title, {},
                    "CB");
    return;
  }
  base::C__GRESKA("Greška pri upisu u spisak artikala kase:;"_w + target + ";" + ui::serbian_cause(why), title, {},
                  "CB");
}

// "Isprazni": the new content is built in a scratch table beside the store
// table and then put in its place in one step (the table is never left
// empty or half written); its index files are built again afterwards.
// Nothing when the store table could not be replaced (it is unchanged), or
// its indexes not built again (why says why).
std::optional<long> refill_store(int list, int to, const std::string& target, const std::string& store,
                                 tables::Status& why) {
  std::string scratch = "KROBA_" + store + "_NOVO.DBF";
  tables::select_area(to);
  std::vector<tables::FieldInfo> fields = tables::dbstruct();
  const std::vector<tables::IndexDef> indexes = store_indexes(store);
  if (why = close_area(to); !why.ok()) return std::nullopt;
  if (why = tables::dbcreate(scratch, fields); !why.ok()) return std::nullopt;
  int work = open_in_new_area(scratch, "ROBANOVO", true, &why);
  if (work == 0) return std::nullopt;
  why = write_list_into(list, work);
  tables::select_area(work);
  if (why.ok()) why = tables::commit();
  if (why.ok()) why = tables::copy_to(target);
  (void)close_area(work);  // the scratch table is removed next
  (void)rt::erase_file(scratch);  // a scratch table left behind is made anew next time
  if (!why.ok()) return std::nullopt;
  int rebuilt = open_in_new_area(target, "ROBA", true, &why);
  // Index files that no longer match the table are removed when they cannot
  // be built again: the register's start-up builds missing ones. The refill
  // is reported failed by `why` whether or not a file goes.
  if (rebuilt != 0 && !indexes.empty()) why = tables::index_on_all(indexes);
  if (!why.ok()) {
    for (const package::ArticleIndex& index : package::kArticleIndexes)
      (void)rt::erase_file(package::article_index_file(store, index));
    (void)close_area(rebuilt);  // the failure is told already
    return std::nullopt;
  }
  long total = static_cast<long>(tables::reccount());
  why = close_area(rebuilt);
  if (!why.ok()) return std::nullopt;
  return total;
}

// The current record of area `from` appended to the table of area `to`, the
// article record's fields by position (a field the source lacks stays blank).
tables::Status copy_record(int from, int to) {
  const int fields = static_cast<int>(package::article_record().size());
  tables::select_area(from);
  std::vector<rt::Value> values;
  for (int pos = 1; pos <= fields; ++pos) values.push_back(tables::field_get(pos));
  tables::select_area(to);
  tables::Status st = tables::append_blank();
  for (int pos = 1; st.ok() && pos <= fields; ++pos)
    if (!values[static_cast<size_t>(pos - 1)].is_nil()) st = tables::field_put(pos, values[static_cast<size_t>(pos - 1)]);
  return st;
}

std::vector<std::string> help_lines() {
  return {
      "RADNA LISTA ARTIKALA služi za formiranje, pregled i"_w,
      "prenos artikala iz kase u fiskalni printer ili, kada",
      "je potrebno, u obrnutom smeru.",
      "",
      "Radna lista se formira od svih artikala kase, uzetih iz",
      "baze podataka programa kase, i služi za upis artikala"_w,
      "u fiskalni printer.",
      "",
      "Radna lista za jednu grupu artikala može se formirati"_w,
      "samo iz programa koji vodi spisak artikala.",
      "",
      "Radna lista se formira i čitanjem svih artikala iz PLU"_w,
      "memorije fiskalnog printera (kase), radi upisa artikala",
      "u program kase.",
  };
}

}  // namespace

rt::Value RADNU_LISTU_NAPRAVI_KA(const rt::Args&) {
  tables::KeepSelection keep;
  if (!base::C__NEDA("Napravi RADNI SPISAK artikala, ;odnosno RADNU LISTU artikala,  ;preuzimanjem svih artikala iz  ;"
                     "SPISKA ARTIKALA KASE ili iz    ;nekog drugog spiska artikala.   ",
                     "RADNA LISTA ARTIKALA", {}, "CB", "R"))
    return rt::Value(false);
  using settings::store::kasa_ini_key;
  std::string proposal = ini_text(kLastSource);
  if (proposal.empty())
    proposal = ini_text(kasa_ini_key("cLokacija_Prijema")) + "\\" +
               package::article_table_file(ini_text(kasa_ini_key("cObjekat_Kase")));
  std::string source;
  for (;;) {
    std::string answer = entry_prompt(rt::padr(proposal, 50), "Prodajni Objekat 01,02,03... 99 ili PATH");
    if (rt::alltrim(answer).empty()) return rt::Value(false);
    proposal = answer;
    source = source_of(answer);
    if (rt::file_exists(source)) break;
    base::C__GRESKA("Nije nađen spisak artikala: "_w + source, "STOP", {}, "CB");
  }
  // Only the next proposal depends on the remembered source: the box says it
  // is not kept, and the work goes on.
  if (!settings::store::write_kasa_ini(kLastSource, rt::Value(source), settings::store::kasa_ini_path()))
    settings::store::report_kasa_ini_write_failure(kLastSource);

  std::string file = work_list_file();
  if (!create_work_list(file)) return rt::Value(false);
  int list = open_work_list(file, "LISTA");
  if (list == 0) return rt::Value(false);
  tables::Status why;
  int from = open_in_new_area(source, "ROBA", true, &why);
  if (from == 0) {
    (void)close_area(list);  // nothing written to it yet
    if (!base::held_by_another(why)) base::S_NET("SPISAK ROBE: " + source);
    return rt::Value(false);
  }
  base::EC_P();
  tables::Status copied = tables::go_top();
  while (copied.ok() && !tables::eof()) {
    copied = copy_record(from, list);
    tables::select_area(from);
    if (copied.ok()) copied = tables::skip();
  }
  (void)close_area(from);  // only read
  tables::select_area(list);
  // A list refused part way is left empty: no article of it, the last one
  // half copied least of all, may go on to the device. Should the emptying
  // fail too, the box below still says the list was not made.
  if (!copied.ok()) (void)tables::zap();
  copied.also(tables::commit());
  uint32_t count = tables::reccount();
  copied.also(close_area(list));
  tables::select_area(keep.area());
  base::EC_K();
  if (!copied.ok()) {
    base::C__GRESKA("Upis u " + file + " nije uspeo:;" + ui::serbian_cause(copied), "RADNA LISTA", {}, "CB");
    return rt::Value(false);
  }
  if (count == 0) {
    base::C__GRESKA("Radna lista artikala je prazna", "Stop", {}, "CB");
    return rt::Value(false);
  }
  rt::invoke(&RADNU_LISTU_STAMPAJ, {});
  return rt::Value(true);
}

rt::Value RADNU_LISTU_UPISI_KA(const rt::Args&) {
  tables::KeepSelection keep;
  rt::invoke(&RADNU_LISTU_STAMPAJ, {});
  const std::string title = "RADNA LISTA ARTIKALA U KASU";
  if (!base::C__NEDA("Prepiši RADNU LISTU artikala   ;u kasu u SPISAK ARTIKALA kase. ;                               ;"
                     "OPASNOST:                      ;Postojeći SPISAK ARTIKALA kase ;biće zamenjen sa RADNOM LISTOM ;"
                     "Obavezno Arhivirajte spisak iz ;kase pre starta ove operacije  ; "_w,
                     title, {}, "CB", "R"))
    return rt::Value(false);
  int mode = base::ALERTBOX(
      "ISPRAZNI POSTOJEĆI SPISAK ARTIKALA KASE ;NAPRAVI NOVI IDENTIČAN SA RADNOM LISTOM.;"
      "Menja: cenu,naziv,jmr,pdv,grupu,barcod  ;                                        ;"
      "AŽURIRAJ POSTOJEĆI SPISAK ARTIKALA KASE ;PODACIMA UZETIM IZ RADNE LISTE ARTIKALA.;"
      "Menja: cenu,naziv,jmr,pdv               ; "_w,
      {"Isprazni", "Ažuriraj"_w, "Prekini"}, title, "CB", "R");
  if (mode == 0 || mode == 3) return rt::Value(false);
  if (!base::C__SIFRA(3)) return rt::Value(false);

  std::string file = work_list_file();
  int list = open_work_list(file, "LISTA", false);
  if (list == 0) return rt::Value(false);
  long listed = static_cast<long>(tables::reccount());
  if (listed == 0) {
    (void)close_area(list);  // opened shared, only read
    base::C__GRESKA("Radna lista artikala je prazna", "STOP");
    return rt::Value(false);
  }
  rt::invoke(&settings::store::KASA_INIT_INI, {});
  std::string store = rt::strzero(rt::val(rt::vars::get("cObjekat_Kase").text_or("")), 2);
  std::string target = package::article_table_file(store);
  tables::Status why;
  int to = open_store(target, store, why);
  if (to == 0) {
    (void)close_area(list);  // opened shared, only read
    tell_store_refused(why, target, title);
    return rt::Value(false);
  }
  base::EC_P();
  std::optional<long> total = mode == 1 ? refill_store(list, to, target, store, why) : update_store(list, to, why);
  (void)close_area(list);  // opened shared, only read
  tables::select_area(keep.area());
  base::EC_K();
  if (!total) {
    base::C__GRESKA("Greška pri upisu u spisak artikala kase:;"_w + target + ";" + ui::serbian_cause(why), title, {},
                    "CB");
    return rt::Value(false);
  }
  base::C__PORUKA("Radna lista artikala sa ukupno artikala = " + std::to_string(listed) + ";" +
                      "prepisana je u Spisak artikala kase sum = " + std::to_string(*total) + ";" + " ",
                  "Radna lista artikala " + link::current_model(), {}, "CB");
  return rt::Value(true);
}

rt::Value RADNU_LISTU_BRISI(const rt::Args&) {
  tables::KeepSelection keep;
  std::string file = work_list_file();
  rt::vars::assign("ARTIKLI", file);
  // A list that was not emptied has shown its box; the printout shows what the list holds.
  (void)create_work_list(file);
  rt::invoke(&RADNU_LISTU_STAMPAJ, {});
  return rt::Value();
}

rt::Value RADNU_LISTU_HELP(const rt::Args&) {
  std::string text;
  for (const std::string& line : help_lines()) text += rt::padr(line, 56) + ";";
  base::C__PROCITAJ(text + " ", "RADNA LISTA ZA PRENOS ARTIKALA ", {}, "CB", "R");
  ui::flush_keyboard();
  return rt::Value();
}

}  // namespace driver::articles
