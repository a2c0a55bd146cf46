/*
 * Builds and runs the modal dialog for the serial settings of the model in use. It loads the
 * settings into named variables, binds one entry per setting (plus the model field), and runs the
 * form through the front end. A pick in the model list records the new model and reloads its
 * section at once, then refreshes the heading and the eight fields. Whatever way the dialog ends,
 * the values are range-checked, the model is recorded, its section is written, and everything is
 * loaded again.
 */
#include "driver/link/comport_dialog.h"

#include <cmath>
#include <string>
#include <vector>

#include "driver/link/comport_settings.h"
#include "driver/link/device_exchange.h"
#include "driver/link/device_models.h"
#include "platform/base/boxes.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace driver::link {
namespace {

// One width serves both the model entry's length and the padding of every model code the dialog
// shows or returns.
constexpr int kModelFieldWidth = 10;
// The key that jumps to the model field, matching the "alt+L" in its label.
constexpr ui::Key kAltL = 327756;
constexpr const char* kButtonPointer = "user32.dll:114";

// The eight setting fields: control name, label, bound variable, picture,
// editable by the user.
struct Field {
  const char* name;
  double row;
  const char* label;
  const char* variable;
  const char* picture;
  // A field with editable false gets a protect hook that always returns true, so the user cannot
  // type into it.
  bool editable;
};

// The order here is the order of the entries on the form and the order in which a pick refreshes
// them after the heading.
const Field kFields[8] = {
    {"g1", 5, "COM Port 1,2,3,4.......................", "nComPort", "9", true},
    {"g2", 6, "BaudR 9600, 19200, 28800, 38400, 57600 ", "nBaudRate", "99999", true},
    {"g3", 8, "Parity.................................", "cParity", "X", false},
    {"g4", 9, "Data Bits..............................", "nDataBits", "9", false},
    {"g5", 10, "Stop Bits..............................", "nStopBits", "9", false},
    {"g6", 11, "Use CRC................................", "xlUseCrc", "XX", false},
    {"g7", 12, "TAJMING FISKALNI  25-200 mSec..........", "tajming", "999", true},
    {"g8", 13, "TAJMING NEFISKALNI 5-200 mSec..........", "tajmine", "999", true},
};

std::string padded_model() { return rt::padr(current_model(), kModelFieldWidth); }

// COMB's work without the refresh: the picked model becomes the one in use.
rt::Value pick_model(int n, const rt::Value& codes) {
  std::string code;
  if (codes.is_array() && n >= 1 && static_cast<size_t>(n) <= codes.as_array().size())
    code = codes.as_array()[static_cast<size_t>(n) - 1].text_or("");
  rt::vars::assign("fp", rt::Value(rt::alltrim(code)));
  rt::Value model = rt::vars::get("fp");
  UPISIFP({model});
  UCITAJPORT({});
  return rt::Value(padded_model());
}

// False for a non-number or a fraction: 12 fails the port range 1..9, and so does 5.5.
bool whole_in_range(const rt::Value& v, double low, double high) {
  if (!v.is_number()) return false;
  double n = v.as_number();
  return n == std::floor(n) && n >= low && n <= high;
}

// The checks made when the dialog closes; out-of-range values are replaced
// silently.
void check_values() {
  if (!whole_in_range(rt::vars::get("nComPort"), 1, 9)) rt::vars::assign("nComPort", rt::Value(1));
  rt::Value baud = rt::vars::get("nBaudRate");
  bool known = false;
  // Only these five exact rates are kept; 960 or 4800 become 57600.
  for (double b : {9600.0, 19200.0, 28800.0, 38400.0, 57600.0})
    if (baud.is_number() && baud.as_number() == b) known = true;
  if (!known) rt::vars::assign("nBaudRate", rt::Value(57600));
  rt::Value t = rt::vars::get("tajming");
  // Any number strictly between 0 and 201 is kept, so 1 and 200 stay as typed, while 0 or 250
  // becomes 25.
  if (!(t.is_number() && t.as_number() > 0 && t.as_number() < 201)) rt::vars::assign("tajming", rt::Value(25));
  t = rt::vars::get("tajmine");
  if (!(t.is_number() && t.as_number() > 0 && t.as_number() < 201)) rt::vars::assign("tajmine", rt::Value(5));
}

std::string help_text() {
  const std::vector<std::string> lines = {
      "Odavde se može promeniti Fiskalni Printer sa kojim registar kasa radi,"_w,
      "tako što se sa liste dozvoljenih Fiskalnih Printera izabere FPrinter."_w,
      "Ovaj program je sastavni deo programa za kasu KIVO Systems iz koga se,",
      "takođe vrši izbor i promena fiskalnog printera iz SORVENA.EXE"_w,
      "  ",
      "Default (podrazumevana) konfiguracija COM porta na kome će raditi naš"_w,
      "izabrani FPrinter, automatski se postavlja posle izbora FPrintera",
      " ",
      "Vi možete promeniti broj COM porta, brzinu prenosa podataka (Baud Rate)"_w,
      "i dva jako važna parametra: Tajming za fiskalnu i za nefiskalnu štampu."_w,
      " ",
      "Tajming za Fiskalnu štampu u zavisnosti od WINDOWS operativnog sistema"_w,
      "na kome se radi (WIN95/98/2000/XP) treba podešavati od 25 do 200 tako"_w,
      "da printer postigne najbržu moguću štampu uz ispravan rad bez gubljenja"_w,
      "podataka koje ne stigne da učita zbog malog vremena - malog Tajminga."_w,
      " ",
      "Isto važi i za Tajming za NE-Fiskalnu štampu, koja ispravno radi i sa"_w,
      "Tajmingom od 5 do 200, jer ne učitava nikakve podatke iz radne memorije"_w,
      "fiskalnog printera.",
      " ",
  };
  std::string text;
  // The lines are joined with ';' between them, so the 20 lines arrive in the box as 20 lines; a
  // line that is blank still keeps its place.
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : ";") + lines[i];
  return text;
}

void show_help(const std::string& code) {
  // The title ends with the code it is given: the model in use from the Help button, or HHH's
  // argument.
  base::ALERTBOX(help_text(), {"  OK  "}, "KONFIGURACIJA COM PORTA ZA FISKALNI PRINTER: " + code, "H", "R");
  ui::flush_keyboard();
}

}  // namespace

rt::Value COMPORT_INI(const rt::Args& args) {
  // Only a logical .F. protects the model field; a missing or non-logical argument leaves it open.
  bool may_change_model = !(args[0].is_logical() && !args[0].as_logical());
  for (const char* name : {"s1", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}) rt::vars::declare_private(name);
  UCITAJPORT({});
  // Use CRC is shown as DA or NE through a local value rather than lUseCrc itself, and its field
  // is protected, so nothing is written back through it.
  rt::Value use_crc_text(rt::vars::get("lUseCrc").logical_or(false) ? "DA" : "NE");
  rt::vars::assign("fp", rt::Value(padded_model()));

  // Built once from kPickList; pick_model indexes it from 1, the same order as the list rows.
  static const rt::Value codes = [] {
    rt::ValueList list;
    for (const char* code : kPickList) list.emplace_back(code);
    return rt::Value::array(std::move(list));
  }();

  // The running session, for the pick list's refresh of the other fields.
  ui::FormSession* running = nullptr;

  ui::Form form;
  form.title = "Fiskalni Printer: " + current_model();
  form.closing = ui::Closing::Saves;
  form.look.font = "10.Consolas Bold";
  ui::Control& heading = form.dynamic_text({1, 0}, [] { return rt::padr(current_model(), 20); });
  heading.name = "s1";
  heading.look.font = "14.Verdana Bold";

  form.text({3, 0}, "Printer Name (alt+L).....................");
  ui::Control& model = form.entry("fp", {3, 30}, ui::Binding::variable("fp"));
  model.size = {15, 0};
  model.length = kModelFieldWidth;
  model.items.assign(std::begin(kPickList), std::end(kPickList));
  model.look.font = "10.Courier";
  model.key = kAltL;
  // running is null until the session is driven, so a pick then only records the model; during the
  // session it also refreshes s1 and g1..g8, nine refreshes in all.
  model.on_pick = [&running](int row) {
    rt::Value picked = pick_model(row, codes);
    if (running != nullptr) {
      running->refresh("s1");
      for (const Field& f : kFields) running->refresh(f.name);
    }
    return picked;
  };
  if (!may_change_model) model.protect = [] { return true; };

  for (const Field& f : kFields) {
    form.text({f.row, 0}, f.label);
    // xlUseCrc is no variable; that one field is bound to the DA/NE text instead.
    ui::Binding bound = std::string(f.variable) == "xlUseCrc" ? ui::Binding::reference(use_crc_text)
                                                              : ui::Binding::variable(f.variable);
    ui::Control& field = form.entry(f.name, {f.row, ui::kAfterPrevious}, bound, f.picture);
    if (!f.editable) field.protect = [] { return true; };
  }

  ui::Control& help =
      form.button({15, 0}, {10, 2}, "Help", ui::kKeyF1, [](ui::FormSession&) { show_help(current_model()); });
  help.look.pointer = kButtonPointer;
  ui::Control& exit = form.end_button({15, 11}, {10, 2}, "Izlaz", ui::kKeyEsc);
  exit.look.pointer = kButtonPointer;

  {
    // running points at the session only while drive runs and is reset before the session is
    // destroyed, so the pick handler never refreshes a session that is gone.
    ui::FormSession session(form, ui::front_end());
    running = &session;
    ui::front_end().drive(session);
    running = nullptr;
  }

  // Runs after every ending (Izlaz, Esc or the close box), since the form has no cancel.
  check_values();
  rt::Value trimmed(rt::alltrim(current_model()));
  rt::vars::assign("fp", trimmed);
  // A model that could not be recorded gets no section written after it.
  if (record_model(trimmed.as_text())) (void)write_port_settings(trimmed.as_text());  // the box has said so
  // Reload, so the named variables match what the file now holds for the recorded model.
  UCITAJPORT({});
  return rt::Value();
}

// A missing or non-numeric n becomes 0, which picks nothing and gives an empty code.
rt::Value COMB(const rt::Args& args) { return pick_model(static_cast<int>(args[0].number_or(0)), args[1]); }

rt::Value HHH(const rt::Args& args) {
  show_help(args[0].text_or(""));
  return rt::Value();
}

}  // namespace driver::link
