/*
 * Shows the register setup dialog, where the data folder, store code and register number are
 * edited and passed to the activation and check routines. SETUP_KASE loads the current values from
 * KASA.INI into three private variables, build_form binds entry fields to them by name, and each
 * button reads or changes those variables and then refreshes the form. The fields stay read-only
 * until UPIS sets editovanje. The value returned is what vrati holds when the form closes.
 */
#include "register/setup/setup_dialog.h"

#include <string>

#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "register/setup/database_activation.h"
#include "register/setup/setup_help.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran::setup {
namespace {

constexpr const char* kFolder = "KASA__DATABASE";
constexpr const char* kStore = "KASA__PRODAVNICA";
constexpr const char* kRegister = "KASA__BROJKASE";
constexpr const char* kFieldFont = "12.Courier Bold";
constexpr const char* kPointer = "user32.dll,114";
constexpr int kDarkRed = 1;  // the window system's colour number for the caption

// Fields are protected while editovanje is false or not a logical, so the form opens read-only.
bool locked() { return !rt::vars::get("editovanje").logical_or(false); }

// Folder, store and register in that order, as passed to KASA_CREATE and KASA_KONTROLA.
rt::Args entries() { return {rt::vars::get(kFolder), rt::vars::get(kStore), rt::vars::get(kRegister)}; }

ui::Control& field(ui::Form& form, const char* name, double row, int width, int length) {
  // The field is bound to the private variable of the same name, so each edit writes straight into
  // it; width is the visible size and length the text held (folder: 63 shown, 100 held).
  ui::Control& c = form.entry(name, {row, 1}, ui::Binding::variable(name));
  c.size = {static_cast<double>(width), 1};
  c.length = length;
  c.look.font = kFieldFont;
  c.protect = locked;
  return c;
}

ui::Control& button(ui::Form& form, const char* bar, double col, double width, const char* caption, ui::Key key,
                    ui::Action action) {
  ui::Control& b = form.button({0, col}, {width, 2}, caption, key, std::move(action));
  b.parent = bar;
  b.look.pointer = kPointer;
  return b;
}

ui::Form build_form() {
  ui::Form form;
  form.title = "AKTIVIRANJE KASE - FORMIRANJE BAZE PODATAKA KASE";
  form.look.font = "10.Verdana Bold";
  form.size = {65, 17};
  form.first_focus = kFolder;

  ui::Control& frame = form.group_box("okvir", {0.6, 0}, {65, 11}, "SETUP KASE");
  frame.look.font = "20.Verdana Bold";
  frame.look.foreground = kDarkRed;

  ui::Control& database = form.dynamic_text({2, 1}, [] { return "Database: " + base::GDE_SAM(); });
  database.name = "database";
  database.look.font = "8.verdana";
  form.text({3, 1}, "DIREKTORIJUM ILI FOLDER U KOME JE BAZE PODATAKA KASE:");
  field(form, kFolder, 4, 63, 100);
  form.text({6, 1}, "ŠIFRA PRODAJNOG OBJEKTA U KOME JE KASA 01 - 99:"_w);
  field(form, kStore, 7, 2, 2);
  form.text({9, 1}, "REDNI BROJ REGISTAR KASE U FIRMI 01 - 99:");
  field(form, kRegister, 10, 2, 2);

  form.group_box("traka1", {12, 0}, {65, 2});
  // Each of the three buttons takes a third of the 65-column bar, about 21.67 columns.
  const double third = 65.0 / 3;
  button(form, "traka1", 0, third, "Baza podataka", ui::kKeyNone, [](ui::FormSession& s) {
    rt::invoke(HELPKASAKONFIGURACIJA, {});
    s.refresh();
    s.set_focus("Baza podataka");
  });
  button(form, "traka1", third, third, "Aktiviranje kase", ui::kKeyNone, [](ui::FormSession& s) {
    // vrati is set before KASA_CREATE runs, and SETUP_KASE returns whatever it holds at the end.
    rt::vars::assign("vrati", true);
    rt::invoke(KASA_CREATE, entries());
    s.refresh();
    s.set_focus("Aktiviranje kase");
  });
  ui::Control& removal = button(form, "traka1", 2 * third, third, "Uklanjanje kase", ui::kKeyNone, {});
  removal.protect = [] { return true; };

  form.group_box("traka2", {14.2, 0}, {65, 2});
  const double quarter = 65.0 / 4;
  button(form, "traka2", 0, quarter, "UPIS", ui::kKeyNone, [](ui::FormSession& s) {
    rt::vars::assign("editovanje", true);
    s.refresh();
    s.set_focus(kFolder);
  });
  button(form, "traka2", quarter, quarter, "KONTROLA", ui::kKeyNone, [](ui::FormSession& s) {
    rt::invoke(KASA_KONTROLA, entries());
    s.refresh();
    s.set_focus("KONTROLA");
  });
  button(form, "traka2", 2 * quarter, quarter, "Help", ui::kKeyF1, [](ui::FormSession&) { rt::invoke(C_HELP, {}); });
  ui::Control& exit = form.end_button({0, 3 * quarter}, {quarter, 2}, "Izlaz", ui::kKeyEsc);
  exit.parent = "traka2";
  exit.look.pointer = kPointer;

  form.hot_key(ui::kKeyCtrlF12, [](ui::FormSession& s) {
    // Ctrl+F12 fills the folder field with the same location the Database line shows.
    rt::vars::assign(kFolder, base::GDE_SAM());
    s.refresh();
    s.set_focus(kFolder);
  });
  return form;
}

}  // namespace

rt::Value SETUP_KASE(const rt::Args&) {
  tables::KeepSelection keep;
  rt::set_date_format("dd.mm.yyyy");
  rt::vars::declare_private("editovanje", false);
  rt::vars::declare_private("vrati", false);
  rt::invoke(settings::store::KASA_INIT_INI, {});
  // Padded to the entry lengths, 100 and 2, so the bound fields edit a full-width value.
  rt::vars::declare_private(kFolder, rt::padr(rt::vars::get("cLokacija_Prijema").text_or(""), 100));
  rt::vars::declare_private(kStore, rt::padr(rt::vars::get("cObjekat_Kase").text_or(""), 2));
  rt::vars::declare_private(kRegister, rt::padr(rt::vars::get("cBroj_Kase").text_or(""), 2));

  ui::Form form = build_form();
  ui::run_form(form);
  // Keys left in the buffer after the form closes are discarded.
  ui::flush_keyboard();
  return rt::vars::get("vrati");
}

}  // namespace mostran::setup
