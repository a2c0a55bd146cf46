/*
 * Restarts the sales screen in place: all tables close, the register's startup routines run again,
 * the screen's public variables get start values, and the articles and receipt tables reopen.
 * RESTART_KASE fixes the order, and the helpers share only named runtime variables and the current
 * work area. A table that fails to open gets a box and ends the restart before anything is
 * redrawn.
 */
#include "register/setup/sales_screen_restart.h"

#include <memory>
#include <string>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "register/database_check.h"
#include "register/setup/current_operator.h"
#include "register/setup/setup_texts.h"
#include "register/table_names.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran::setup {
namespace {

rt::Value var(const char* name) { return rt::vars::get(name); }

void declare_screen_variables() {
  rt::vars::set_public("EXEnaziv", var("KASAIME"));
  for (const char* name : {"MAG1", "MAG2", "svega", "spisak1", "spisak2"}) rt::vars::declare_public(name);
  rt::vars::set_public("cSifBar", std::string(13, ' '));
  rt::vars::set_public("kljuc", "X");
  for (const char* name : {"trazi", "SIFRA_KASIRA", "obrisi", "kes", "cek", "kar"}) rt::vars::declare_public(name);
  rt::vars::set_public("SIFRA_KASIRA", "00");
  rt::vars::set_public("CUR", rt::Value::array({"GRELM.DLL", 60}));
}

void set_start_values() {
  rt::vars::assign("obrisi", 0);
  // The money fields start as the text "0.00", not as numbers.
  for (const char* name : {"kes", "cek", "kar", "cKusur"}) rt::vars::assign(name, "0.00");
  rt::vars::assign("dbf1", "ARTIKLI->");
  rt::vars::assign("dbf2", "RACUN->");
  rt::vars::assign("dbf3", "ARHIVA->");
}

// CLOSE ALL before the screen's tables open again; a write that did not
// reach its table (a pending receipt row) is said, and the restart goes on.
void close_all_tables() {
  if (tables::Status closed = tables::close_all(); !closed.ok()) base::C__GRESKA(ui::serbian_cause(closed), "RESTART_KASE");
}

// An index the screen needs that does not open: the box names it and the
// cause (a missing or damaged file is no table held elsewhere).
bool orders_opened(const tables::Status& st) {
  // On failure only the current area, the one just opened, is closed before the box, so after a
  // receipt order failure ARTIKLI stays open.
  if (st.ok()) return true;
  (void)tables::close_area();  // only opened, nothing written
  base::C__GRESKA(ui::serbian_cause(st), "RESTART_KASE");
  return false;
}

bool open_articles() {
  tables::UseOptions options;
  options.alias = "ARTIKLI";
  options.exclusive = false;
  options.new_area = true;
  const std::string table = text("SPISAK_ROBE");
  const std::string busy = "SPISAK ARTIKALA KASE NEDOSTUPAN\rSAČEKAJ PA PONOVO STARTUJ PROGRAM"_w;
  // An empty SPISAK_ROBE name fails with a no-table-name cause without trying to open anything.
  const tables::Status opened =
      table.empty() ? tables::Status::not_found("", rt::CauseId::NoTableNameSet) : base::use_table(table, options, busy);
  if (!opened.ok()) {
    // The busy text is shown here only for failures other than a table held by another program.
    if (!base::held_by_another(opened)) base::S_NET(busy);
    return false;
  }
  tables::Status st = tables::order_list_clear();
  // Each order is added only while every earlier step succeeded, so the first failure is the
  // status passed on; the name order goes in first.
  for (const char* order : {"SPISAK_ROBE_NAZIV", "SPISAK_ROBE_SIFRA", "SPISAK_ROBE_BARCOD", "SPISAK_ROBE_KATBR"})
    if (st.ok()) st = tables::order_list_add(text(order));
  rt::vars::assign("svega", static_cast<double>(tables::reccount()));
  if (st.ok()) st = tables::go_top();
  return orders_opened(st);
}

bool open_receipt() {
  tables::UseOptions options;
  options.alias = "RACUN";
  options.exclusive = true;
  options.new_area = true;
  const std::string table = text("KASA_BON");
  const std::string order = text("KASA_BON_NTX");
  const std::string busy =
      "RAČUN ZA KUPCA U KASI BLOKIRAN\rSTARTUJ DUGME ZA PROGRAM KUPCI\rPA ZATIM ISKLJUČI PROGRAM KUPCI"_w;
  const tables::Status opened =
      table.empty() ? tables::Status::not_found("", rt::CauseId::NoTableNameSet) : base::use_table(table, options, busy);
  // The RECNO() index is rebuilt each time the receipt opens; on any failure close_all_tables also
  // closes ARTIKLI, so no screen table stays open.
  if (!opened.ok() || !tables::index_on("RECNO()", order, true).ok()) {
    close_all_tables();
    if (!base::held_by_another(opened)) base::S_NET(busy);
    return false;
  }
  tables::Status st = tables::order_list_clear();
  if (st.ok()) st = tables::order_list_add(order);
  if (st.ok()) st = tables::go_top();
  return orders_opened(st);
}

void refresh(const rt::Value& part) {
  if (!part.is_object()) return;
  // Values that are not objects, or objects that are not ScreenParts, are skipped silently.
  if (auto* screen = dynamic_cast<ScreenPart*>(part.as_object().get())) screen->refresh_all();
}

}  // namespace

std::string receipt_order_file(const std::string& kas) {
  // For "11" this gives "KBONR_11.NTX"; a code that safe_file_code rejects falls back to
  // "KBONR_XX.NTX".
  return "KBONR_" + (safe_file_code(kas) ? kas : std::string("XX")) + ".NTX";
}

rt::Value RESTART_KASE(const rt::Args& args) {
  // The startup routines run in this order and may open tables of their own, which the second
  // close_all_tables clears before the screen's tables open.
  close_all_tables();
  rt::invoke(KASA, {});
  rt::invoke(settings::store::KASA_INIT, {});
  rt::invoke(XKASIR, {});

  declare_screen_variables();
  set_start_values();

  // MAG, KAS and FPR are copied from the values present after KASA_INIT_INI has run.
  rt::invoke(settings::store::KASA_INIT_INI, {});
  rt::vars::assign("MAG", var("cObjekat_Kase"));
  rt::vars::assign("KAS", var("cBroj_Kase"));
  rt::vars::assign("FPR", var("cFiskalni_Printer"));

  close_all_tables();
  if (!open_articles()) return {};
  // Must be set before open_receipt, which reads KASA_BON_NTX for its index file name.
  rt::vars::set_public("KASA_BON_NTX", receipt_order_file(text("KAS")));
  if (!open_receipt()) return {};

  rt::vars::assign("cFont", "8.Helv Bold");
  refresh(var("oBrowse2"));
  refresh(var("oBrowse1"));
  refresh(args[0]);
  // The semicolons split the box into lines: store, register and an empty last line.
  base::C__PROCITAJ("Startovan objekat " + text("MAG") + ";Startovana kasa   " + text("KAS") + ";",
                    "Promena objekta i kase:", 11050, "CB", "R");
  return {};
}

}  // namespace mostran::setup
