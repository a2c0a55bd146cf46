#include "settings/store/kasa_dbf.h"

#include <filesystem>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/program_services.h"
#include "platform/base/table_failure.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/kept_copy.h"
#include "runtime/named_vars.h"
#include "settings/store/derived_settings.h"
#include "settings/store/factory_keys.h"

namespace settings::store {

namespace {

constexpr const char* kTable = "KASA.DBF";
constexpr const char* kKeptTable = "KASA.BAK";  // the old file of a table made anew
constexpr double kCreatedTone = 2000;

// The derived settings a new KASA.DBF starts with (its default record).
DerivedSettings default_derived() {
  DerivedSettings d;
  d.ModFP = 1;
  d.ModZaliha = 0;
  d.Radsaracunom = 0;
  d.Upis_Kolicine = 1;
  d.ModRada = "1";
  d.Fiskalni_Printer = "0";
  d.Preskok_redova = 0;
  d.FiokaPin = "5";
  d.TipStampe = "1";
  d.TipRacuna = "1";
  return d;
}

struct MirrorValues {
  DerivedSettings d;
  std::string receiving;  // LOPRIJEM_
  std::string sending;    // LOSLANJE_
  std::string store;      // LOOBJEKT_
};

// The thirteen fields the mirror writes, each with its value. The table's
// other fourteen fields are neither written nor read here.
struct MirrorField {
  const char* name;
  rt::Value (*value)(const MirrorValues& m);
};
constexpr MirrorField kMirrorFields[] = {
    {"OP7_", [](const MirrorValues& m) -> rt::Value { return m.d.Radsaracunom; }},
    {"OP8_", [](const MirrorValues& m) -> rt::Value { return m.d.ModZaliha; }},
    {"OP9_", [](const MirrorValues& m) -> rt::Value { return m.d.ModFP; }},
    {"PRINTER_", [](const MirrorValues& m) -> rt::Value { return m.d.Fiskalni_Printer; }},
    {"PRESKOK_", [](const MirrorValues& m) -> rt::Value { return m.d.Preskok_redova; }},
    {"KOLICINA_", [](const MirrorValues& m) -> rt::Value { return m.d.Upis_Kolicine; }},
    {"STAMPA_", [](const MirrorValues& m) -> rt::Value { return m.d.TipStampe; }},
    {"RACUN_", [](const MirrorValues& m) -> rt::Value { return m.d.TipRacuna; }},
    {"FIOKA_", [](const MirrorValues& m) -> rt::Value { return m.d.FiokaPin; }},
    {"MODRADA_", [](const MirrorValues& m) -> rt::Value { return m.d.ModRada; }},
    {"LOPRIJEM_", [](const MirrorValues& m) -> rt::Value { return m.receiving; }},
    {"LOSLANJE_", [](const MirrorValues& m) -> rt::Value { return m.sending; }},
    {"LOOBJEKT_", [](const MirrorValues& m) -> rt::Value { return m.store; }},
};

// Fills the thirteen mirror fields of the current record.
tables::Status put_mirror(const MirrorValues& m) {
  for (const MirrorField& f : kMirrorFields) {
    tables::Status st = tables::replace(f.name, f.value(m));
    if (!st.ok()) return st;
  }
  return tables::Status::ok_status();
}

// The mirror fields, as the register makes them.
std::vector<tables::FieldInfo> mirror_fields() {
  std::vector<tables::FieldInfo> mirror;
  for (const tables::FieldInfo& f : kasa_dbf_fields())
    for (const MirrorField& m : kMirrorFields)
      if (f.name == m.name) mirror.push_back(f);
  return mirror;
}

// Whether the table open in the selected area has every mirror field, of the
// type the mirror writes: a table without one is of an older layout, or
// another table's file.
bool has_mirror_fields() { return tables::fields_fit(tables::area().table(), mirror_fields()).ok(); }

// Whether a KASA.DBF that no USE takes is of another layout: its records do
// not read as this layout's (a text where it keeps a number), which is no
// damage of the table.
bool refused_for_its_layout(const tables::Status& refused) {
  return refused.kind() == tables::Status::Kind::Corruption && tables::of_another_layout(kTable, mirror_fields());
}

// Says, once per start and cause, that a KASA.DBF of another layout was not
// made anew because its copy could not be made.
void report_not_kept(const std::string& why) {
  static std::string said;
  const std::string text = "Kopija tabele KASA.DBF nije napravljena:\r\n" + why + "\r\nTabela nije menjana.";
  if (text == said) return;
  said = text;
  base::C_GRESKA(text, kTable);
}

// Copies KASA.DBF, as it is, to KASA.BAK beside it, or to the first free
// name after it when an older copy stands there (kept_copy.h); `made` gets
// the copy's name. An error box and false when no copy can be made.
bool keep_old_table(std::string& made) {
  std::string bytes;
  const std::string original = tables::table_path(kTable);
  rt::Status st = rt::read_file(original, bytes);
  if (st.ok()) st = rt::keep_copy(rt::resolve_path(kKeptTable), original, bytes, made);
  if (!st.ok()) report_not_kept(rt::shown_path(st.message()));
  return st.ok();
}

// The box that says KASA.DBF was made anew and where its old file is.
void tell_made_anew(const std::string& copy) {
  ui::Box box;
  box.kind = ui::BoxKind::Info;
  box.title = "DATABASE";
  box.lines = {"Izmena u KASA.DBF", "Stara tabela je sačuvana kao "_w + std::filesystem::path(copy).filename().string()};
  ui::message(box);
}

bool make_table();
bool fill_first_record(const MirrorValues& m);

// KASA.DBF of another layout, open exclusively in the selected area (or not
// open, when its records do not read in this layout): copied (KASA.BAK),
// closed, made anew and filled with m, and said. Without the copy nothing
// is changed. False when it was not made anew, or made anew without its
// values (a disk that filled meanwhile): the boxes said why and which file
// holds the old table.
bool make_anew_from(const MirrorValues& m) {
  std::string copy;
  const bool kept = keep_old_table(copy);
  (void)tables::close_area();
  if (!kept) return false;
  if (!make_table()) {
    (void)rt::erase_file(copy);  // nothing made anew: no copy piles up start after start
    return false;
  }
  const bool filled = fill_first_record(m);
  tell_made_anew(copy);
  return filled;
}

// Opens KASA.DBF exclusively in a new area, puts the mirror into its first
// record (appended when there is none) and closes it. The caller keeps the
// selection. A table that cannot be opened (held by another register past
// the lock limit, damaged, a link to nothing) is left for the next load:
// KASA_INIT, a step of every start, tells it. A write that fails shows a box
// naming KASA.DBF. A table without a mirror field, or with one of another
// type (though no record of it then reads in this layout), is made anew
// with these values, its old file kept as KASA.BAK; when that cannot be
// done, or its values cannot be written into the new table, the program
// ends (said), so that no register runs on a mirror without a field or its
// values. Whether the values were written.
bool fill_first_record(const MirrorValues& m) {
  tables::UseOptions opt;
  opt.exclusive = true;
  opt.new_area = true;
  if (const tables::Status opened = tables::use(kTable, opt); !opened.ok()) {
    (void)tables::close_area();  // nothing was opened
    if (!refused_for_its_layout(opened)) return false;
    if (!make_anew_from(m)) base::QUIT_QUIT();
    return true;
  }
  if (!has_mirror_fields()) {
    if (!make_anew_from(m)) base::QUIT_QUIT();
    return true;
  }
  tables::Status st;
  if (tables::reccount() == 0) st = tables::append_blank();
  // The mirror's own record by its number: one another program marked
  // deleted is still the mirror, not a record to pass over.
  if (st.ok()) st = tables::go_to(1);
  if (st.ok()) st = put_mirror(m);
  st.also(tables::close_area());
  if (!st.ok()) base::C_GRESKA("Upis u KASA.DBF nije uspeo:\r" + ui::serbian_cause(st), kTable);
  return st.ok();
}

// Why KASA.DBF could not be made (a full disk, a folder that cannot be
// written), said once per start: the loader and the start-up steps each
// try to make it again, and the reason is the same.
void report_not_made(const tables::Status& why) {
  static std::string said;
  const std::string text =
      "KASA.DBF nije napravljena:\r\n" + rt::shown_path(rt::resolve_in(rt::data_dir(), kTable)) + "\r\n" + ui::serbian_cause(why);
  if (text == said) return;
  said = text;
  base::C_GRESKA(text, kTable);
}

// Makes KASA.DBF anew and empty. The table is replaced only when no open
// holds it, here or in another register: another register's mirror is never
// cut from under it (the table-in-use box then). Any other failure is said
// with its cause.
bool make_table() {
  tables::Status st = tables::dbcreate(kTable, kasa_dbf_fields());
  if (st.ok()) return true;
  if (st.kind() == tables::Status::Kind::Locked)
    base::S_NET(kTable);
  else
    report_not_made(st);
  return false;
}

}  // namespace

std::vector<tables::FieldInfo> kasa_dbf_fields() {
  return {
      {"OP1_", 'C', 10, 0},      {"OP2_", 'C', 10, 0},      {"OP3_", 'C', 10, 0},     {"OP4_", 'C', 10, 0},
      {"OP5_", 'N', 1, 0},       {"OP6_", 'N', 1, 0},       {"OP7_", 'N', 1, 0},      {"OP8_", 'N', 1, 0},
      {"OP9_", 'N', 1, 0},       {"PW1_", 'C', 2, 0},       {"PU1_", 'C', 25, 0},     {"PW2_", 'C', 2, 0},
      {"PU2_", 'C', 25, 0},      {"PW3_", 'C', 2, 0},       {"PU3_", 'C', 25, 0},     {"PW4_", 'C', 2, 0},
      {"PU4_", 'C', 25, 0},      {"MODRADA_", 'C', 1, 0},   {"PRINTER_", 'C', 1, 0},  {"KOLICINA_", 'N', 1, 0},
      {"STAMPA_", 'C', 1, 0},    {"RACUN_", 'C', 1, 0},     {"FIOKA_", 'C', 1, 0},    {"PRESKOK_", 'N', 1, 0},
      {"LOPRIJEM_", 'C', 70, 0}, {"LOSLANJE_", 'C', 70, 0}, {"LOOBJEKT_", 'C', 2, 0},
  };
}

bool kasa_dbf_exists() { return rt::file_exists(tables::table_path(kTable)); }

void write_mirror(const LoadedSettings& s) {
  tables::KeepSelection keep;
  // A write that failed was said; the next load writes the values again.
  (void)fill_first_record({s.derived, s.cLokacija_Prijema, s.cLokacija_Slanja, s.cObjekat_Kase});
}

namespace {

// CR_KASA's work; false when the table could not be made (said already).
bool make_with_defaults() {
  tables::KeepSelection keep;
  if (!make_table()) return false;
  const DerivedSettings d = default_derived();
  rt::vars::set_public("Preskok_redova", d.Preskok_redova);
  rt::vars::set_public("Upis_Kolicine", d.Upis_Kolicine);
  rt::vars::set_public("TipStampe", d.TipStampe);
  rt::vars::set_public("TipRacuna", d.TipRacuna);
  rt::vars::set_public("FiokaPin", d.FiokaPin);
  rt::vars::set_public("ModRada", d.ModRada);
  rt::vars::set_public("ModFP", d.ModFP);
  rt::vars::set_public("ModZaliha", d.ModZaliha);
  rt::vars::set_public("Radsaracunom", d.Radsaracunom);
  (void)fill_first_record({d, kDefaultDataFolder, kDefaultDataFolder, "11"});  // a failed write was said
  tables::select_area(keep.area());
  ui::tone(kCreatedTone);
  return true;
}

}  // namespace

rt::Value CR_KASA(const rt::Args&) {
  (void)make_with_defaults();  // no result to give; a failure was said
  return rt::Value();
}

rt::Value KASA_INIT(const rt::Args&) {
  tables::KeepSelection keep;
  if (!kasa_dbf_exists()) rt::invoke(&CR_KASA, rt::Args{});
  tables::select_area(keep.area());

  tables::UseOptions opt;
  opt.exclusive = false;
  opt.new_area = true;
  tables::Status st = base::use_table(kTable, opt);
  bool current = false;
  if (st.ok()) {
    current = has_mirror_fields();
  } else if (!refused_for_its_layout(st)) {  // one of another layout is made anew below
    (void)tables::close_area();  // nothing was opened
    tables::select_area(keep.area());
    // Not made (a full disk, a folder that cannot be written): CR_KASA has
    // said why, and no register runs without its mirror.
    if (st.kind() == tables::Status::Kind::NotFound) base::QUIT_QUIT();
    // Held by another program, and the operator gave up at the network box
    // naming it: the start ends. Damaged, not to be read or a link to
    // nothing: its name and the cause, and the program ends, so that nobody
    // works on until it is mended. Either way nothing is examined or
    // replaced: the values it holds are kept for whoever mends it. Held by
    // an open of this process: the table-in-use box, as before.
    if (!base::held_by_another(st)) base::table_failure_box(st);
    if (st.kind() != tables::Status::Kind::Locked || base::held_by_another(st)) base::QUIT_QUIT();
    return rt::Value();
  }
  (void)tables::close_area();  // only its fields were looked at
  tables::select_area(keep.area());
  // An old structure, or another table's file: made anew, its old file
  // kept beside it; the next load fills the mirror again. When it cannot
  // be made anew (no copy, a full disk) the box said why, and the program
  // ends rather than run on a mirror without a field.
  if (current) return rt::Value();
  std::string copy;
  if (!keep_old_table(copy)) base::QUIT_QUIT();
  if (!make_with_defaults()) {
    (void)rt::erase_file(copy);  // nothing made anew: no copy piles up start after start
    base::QUIT_QUIT();
  }
  tell_made_anew(copy);
  return rt::Value();
}

}  // namespace settings::store
