#include "register/database_check.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/index_notice.h"
#include "platform/base/program_services.h"
#include "platform/base/rows_taken_in.h"
#include "platform/base/table_failure.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "register/database_forming.h"
#include "register/start_leftovers.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/database_tables.h"
#include "register/tables/header_upgrade.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "settings/store/default_register_switch.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"

namespace mostran {

namespace {

using db::data_file_exists;
using db::name_from;
using db::var_file_exists;

// The lines of the box shown when the configured register's database is
// incomplete, joined by ";"; `copy`, when not empty, names the copy of
// KASA.INI kept before the switch.
// The box of a configured database that is missing; `switched`: the
// register was switched to the default database (it says so, and names
// KASA.INI's copy), else it says only what is missing.
std::string missing_database_text(const std::string& copy, bool switched) {
  std::string mag = rt::vars::get("MAG").text_or("");
  std::string kas = rt::vars::get("KAS").text_or("");
  std::vector<std::string> lines = {
      "NE POSTOJI BAZA PODATAKA KASE KOJA JE",
      "UPISANA U NALOG ZA AKTIVIRANJE KASE:",
      " * upisano u nalog:                 ",
      " * prodajni objekat sa šifrom  = "_w + mag,
      " * kasa sa jedinstvenim brojem = " + kas,
      // Where it was looked for: a start in another register's folder
      // shows here.
      " * tražena u folderu: "_w + rt::shown_path(rt::data_dir()),
      " ",
      "Za konekciju na ovu bazu podataka treba",
      "je prvo formirati-aktivirati iz menija:",
      "      [KASA U FIRMI]",
      "      [AKTIVIRANJE KASE]",
  };
  if (switched) {
    for (std::string line : {std::string("---------------------------------------"),
                             std::string("ZA NASTAVAK RADA KASA SE KONEKTUJE NA"),
                             "POSTOJEĆU DEFAULT BAZU BAZU PODATAKA:"_w, std::string(" * upisuje se u nalog:               "),
                             " * prodajni objekat sa šifrom  = "_w + kDefaultCode,
                             " * kasa sa jedinstvenim brojem = " + std::string(kDefaultCode), std::string(" ")})
      lines.push_back(std::move(line));
  }
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += ';';
    text += line;
  }
  if (switched && !copy.empty()) text += ";Prethodni KASA.INI sačuvan je u fajlu;"_w + rt::shown_path(copy);
  return text;
}

// The take-ins of the table `file`, each told with the records its builder
// keeps (purge: the builder's; none, all of them), counted on an open of its
// own; the rows as taken in when the table cannot be opened again.
void tell_take_ins_of(const std::string& file, const std::vector<::tables::RowsTakenIn>& taken,
                      const ::tables::Condition& purge) {
  if (taken.empty()) return;
  ::tables::KeepSelection keep;
  if (purge && ::tables::use(file, {.exclusive = false, .read_only = true, .new_area = true}).ok()) {
    db::tell_take_ins(taken, purge);
  } else {
    for (const ::tables::RowsTakenIn& t : taken) base::rows_taken_in_box(t, t.rows);
  }
  (void)::tables::close_area();
}

// Every table of the database, opened as the sales screen and the reports
// open it: one the table engine refuses, or one without a field its creator
// gives it (another table's file copied in its place), is named with its
// cause and the program ends before anything is built on it; its bytes stay
// as they are. One that another program holds alone is waited for, then
// named in the network box: the operator tries again, or gives up and the
// start ends; no table is left unchecked without a word. One that an open
// of this process holds was checked by that open. A receipt-header table
// of an older layout was brought to the current one before this.
//
// Rows the check's open takes into a table are told with the records the
// table keeps once its index builder has purged it.
void ensure_tables_open() {
  for (const db::DatabaseTable& t : db::database_tables()) {
    const std::string file = db::file_of(t);
    base::TakeInsHeld held;
    const ::tables::Status st =
        base::retry_while_held(file, {}, [&] { return ::tables::table_condition(file, t.record()); });
    tell_take_ins_of(file, held.take(), t.indexes ? t.indexes().purge : ::tables::Condition());
    if (st.ok() || (st.kind() == ::tables::Status::Kind::Locked && !base::held_by_another(st))) continue;
    if (!base::held_by_another(st)) base::table_failure_box(st, file);
    base::QUIT_QUIT();
  }
}

// What stands at a table's name and is no table file (a link to nothing, a
// FIFO, a folder) is told with its cause, and the start ends: the register
// is not switched to the default database over it, as it is when nothing
// at all stands there.
void refuse_what_is_no_table(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    struct stat st {};
    if (!data_file_exists(file) || (::stat(::tables::table_path(file).c_str(), &st) == 0 && S_ISREG(st.st_mode)))
      continue;
    base::table_failure_box(::tables::table_condition(file), file);
    base::QUIT_QUIT();
  }
}

// Holds the table shared while its indexes are looked at, so that another
// program's PACK or index build, which holds it alone, is waited for and
// told (the start ends when the operator gives up) rather than taken for a
// table rewritten since its indexes were built. A table that cannot be
// opened for another reason is left to the look, which tells it.
class SharedHold {
 public:
  explicit SharedHold(const std::string& table) {
    const ::tables::Status st = base::retry_while_held(table, {}, [&] {
      return hold_.open(::tables::table_path(table), "INDEXHOLD", {.exclusive = false, .read_only = true});
    });
    if (base::held_by_another(st)) base::QUIT_QUIT();
  }
  ~SharedHold() { (void)hold_.close(); }  // only read
  SharedHold(const SharedHold&) = delete;
  SharedHold& operator=(const SharedHold&) = delete;

 private:
  ::tables::WorkArea hold_;
};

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
  remove_start_leftovers();
  KASA_DBF({});
  // A first start cut short leaves tables missing for good unless the start
  // forms them.
  form_missing_tables();
  ensure_tables_open();
  KASA_NTX1({});
  return {};
}

rt::Value KASA_DBF(const rt::Args&) {
  bool complete = true;
  std::vector<std::string> required;
  for (const db::DatabaseTable& t : db::database_tables()) {
    if (!t.required) continue;
    required.push_back(db::file_of(t));
    if (!data_file_exists(required.back())) complete = false;
  }
  // A receipt-header table of an older layout is brought to the current one
  // whether or not the rest is there.
  KOREKCIJA_KASA_BLOK({});
  if (complete) return {};
  refuse_what_is_no_table(required);

  // KASA.INI is copied before the switch, so the register it named is kept
  // for whoever sets the register up again; the box names the copy.
  const std::string kasa_ini = rt::resolve_path(base::GDE_EXE() + "\\KASA.INI");
  std::string copy;
  const rt::Status switched = settings::store::switch_to_default_register(kasa_ini, copy);
  // A switch not written is not announced: the box says what is missing,
  // the next one why the switch failed.
  base::C__GRESKA(missing_database_text(copy, switched.ok()), "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:", 13, "C");
  // Without the switch written the names would come back to the missing
  // database: the start ends instead of running on it.
  if (!switched.ok()) {
    base::C_GRESKA("Upis u KASA.INI nije uspeo:\r" + rt::shown_path(switched.message()), "KASA.INI");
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
  ::tables::Status st = base::use_table(table, {.alias = "KB", .exclusive = true, .new_area = true}, kTitle);
  if (!st.ok()) {
    // A table that is not a readable table is named with its cause; one that
    // another program held was named in the network box, where the operator
    // gave up; one held here gets the network-error box. Either way the
    // start ends.
    if (base::held_by_another(st)) base::QUIT_QUIT();
    if (db::held_elsewhere(st))
      base::S_NET(kTitle);
    else
      base::table_failure_box(st);
    base::QUIT_QUIT();
  }
  bool current = ::tables::field_exists(db::kCurrentLayoutField);
  (void)::tables::close_area();  // only its fields were looked at
  ::tables::select_area(keep.area());
  if (current) return {};
  // The box names the copy that keeps the old rows.
  if (std::optional<std::string> copy = db::upgrade_header_table())
    base::C_PORUKA("Korekcija baze podataka izvršena\r\nstari zapisi sačuvani su u fajlu "_w + *copy,
                   "Nova Baza podataka");
  return {};
}

rt::Value KASA_NTX1(const rt::Args&) {
  // An index is built again when it is missing, damaged (cut short, or
  // pages that are not a tree of its table's records), an update of it was
  // cut short, or its table was rewritten after it was built (a PACK or
  // period deletion that a crash cut short, or the table saved whole by
  // another program). Each such index is said on the wait notice while its
  // table's indexes are built; a table that cannot be read is left to the
  // build, which names it.
  //
  // So is an index of a table into which an open of this process took rows
  // left past its count, unless built since: the new generation those rows
  // gave the table tells an index built here, and this tells one made
  // elsewhere, which records none.
  using ::tables::IndexState;
  struct Unfit {
    std::string index;
    std::string table;
    IndexState why;
  };
  const std::vector<::tables::RowsTakenIn> taken_in = ::tables::take_rows_taken_in();
  auto grew = [&taken_in](const std::string& table) {
    const std::string name = ::tables::dbf::base_name(::tables::table_path(table));
    for (const ::tables::RowsTakenIn& t : taken_in)
      if (t.rows > 0 && rt::equal_ignoring_case(::tables::dbf::base_name(t.table), name)) return true;
    return false;
  };
  // Each index is held to the key its builder writes: one built on another
  // key (another index of the table copied in its place) is built again.
  auto unfit = [&grew](db::IndexPlan indexes) {
    const db::BuildPlan plan = indexes();
    const SharedHold held(plan.table);
    std::vector<Unfit> out;
    const bool took_in = grew(plan.table);
    for (const db::IndexSpec& ix : plan.indexes) {
      IndexState why = ::tables::index_condition(plan.table, ix.file, ix.key);
      if (why == IndexState::Fits && took_in && !::tables::built_for_table_as_it_is(plan.table, ix.file))
        why = IndexState::Rewritten;
      if (why != IndexState::Fits) out.push_back({ix.file, plan.table, why});
    }
    return out;
  };
  // A build that fails (a damaged table, or one held by another register)
  // is named with its cause and ends the program: the register does not run
  // on indexes that do not fit their tables, and no table after it is
  // rewritten. A table that is not there is left to the check that forms it.
  auto build = [](const std::vector<Unfit>& said, const std::vector<std::pair<db::IndexPlan, std::string>>& builders) {
    // A table saved whole by another program lost its code-page mark with
    // its generation: once its indexes are built again it gets the mark
    // the register's own tables carry (a mark it has stays).
    std::vector<std::string> unmarked;
    for (const Unfit& u : said)
      if (u.why == IndexState::Rewritten && ::tables::saved_whole_elsewhere(u.table, u.index))
        unmarked.push_back(u.table);
    bool shown = false;
    for (const Unfit& u : said) {
      if (u.why == IndexState::TableUnreadable || !data_file_exists(u.table)) continue;
      base::index_rebuild_notice(u.index, u.table, u.why);
      shown = true;
    }
    // The builders' own form, which tells nothing: the box below is the one.
    for (const auto& [plan, table] : builders) {
      if (db::build_indexes(plan())) continue;
      const ::tables::Status& why = db::last_build_failure();
      if (why.ok() || why.kind() == ::tables::Status::Kind::NotFound) continue;
      if (shown) base::index_rebuild_done();
      base::index_build_failure_box(why, table);  // nothing more when the network box told it
      base::QUIT_QUIT();
    }
    for (const std::string& table : unmarked) (void)::tables::mark_windows_1250(table);
    if (shown) base::index_rebuild_done();
  };
  auto check = [&](db::IndexPlan indexes) {
    std::vector<Unfit> bad = unfit(indexes);
    if (!bad.empty()) build(bad, {{indexes, indexes().table}});
  };
  // Row by row. The customer group is built once every row has been looked
  // at: all of it when an index of a table leading it does not fit; else a
  // table that only joins it, when one of its own does not fit, alone.
  std::vector<Unfit> group_unfit;
  std::vector<std::pair<db::IndexPlan, std::string>> group;
  for (const db::DatabaseTable& t : db::database_tables()) {
    if (!t.indexes) continue;
    switch (t.start_build) {
      case db::StartBuild::Alone:
        check(t.indexes);
        break;
      case db::StartBuild::CustomerGroup:
        for (Unfit& u : unfit(t.indexes)) group_unfit.push_back(u);
        [[fallthrough]];
      case db::StartBuild::JoinsCustomerGroup:
        group.push_back({t.indexes, t.indexes().table});
        break;
    }
  }
  if (!group_unfit.empty()) {
    build(group_unfit, group);
    return {};
  }
  // A first start cut short may leave such an index missing.
  for (const db::DatabaseTable& t : db::database_tables())
    if (t.indexes && t.start_build == db::StartBuild::JoinsCustomerGroup) check(t.indexes);
  return {};
}

rt::Value KASA_NTX(const rt::Args&) {
  db::rebuild_all_indexes();
  return {};
}

}  // namespace mostran
