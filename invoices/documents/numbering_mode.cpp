/*
 * Shows the dialog that sets whether a document's serial number is typed or formed automatically,
 * plus its help text. BROJ_FAKTURE_ON reads broj_fakture_ON from the [FAKTURA] section of the
 * package settings file into the private variable qq. Two radio buttons bound to qq set it to 0 or
 * 1, and once run_form returns, qq is written back, with a box shown if the write fails. The help
 * button writes numbering_help_file_text to the report text file, reads it back and shows it
 * trimmed.
 */
#include "invoices/documents/numbering_mode.h"

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/table_failure.h"
#include "platform/ini/typed_ini.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace invoices::documents {

namespace {

// HELPOPISARTIKLA: the help text written to the report text file, then
// read back and shown.
void show_help() {
  const std::string file = base::CTXT();
  (void)rt::erase_file(file);  // the write below replaces it anyway, or says why not
  std::string text;
  // The text is shown from what the file holds after the write, so a write or read that fails
  // stops here with a box naming its cause.
  rt::Status st = rt::write_file_atomic(file, numbering_help_file_text());
  if (st.ok()) st = rt::read_file(file, text);
  if (!st.ok()) {
    base::C_GRESKA(ui::serbian_cause(st), "Uputstvo");
    return;
  }
  // Blanks and line ends at both ends go: the text starts with a line end.
  const size_t first = text.find_first_not_of(" \r\n\t"), last = text.find_last_not_of(" \r\n\t");
  // An all-blank text leaves first at npos and shows nothing; otherwise the span is inclusive,
  // e.g. "\r\nabc" gives first 2, last 4, substr(2, 3) = "abc".
  base::C_PROCITAJ(first == std::string::npos ? "" : text.substr(first, last - first + 1), "Uputstvo");
}

}  // namespace

const std::vector<std::string>& numbering_help_lines() {
  static const std::vector<std::string> lines = {
      "Uključi ili isključi zadavanje REDNOG BROJA DOKUMENTA"_w,
      "",
      "Na dokumentu fakture (račun, narudžbenica, prijemnica...)"_w,
      "štampa se BROJ DOKUMENTA koji se sastoji od tri oznake:"_w,
      " - oznaka za vrstu dokumenta: \"F\" faktura",
      " - šifra prodajnog objekta \"01\" do \"99\" na primer: \"20\""_w,
      " - REDNI BROJ DOKUMENTA, na primer: \"1234\"",
      "što daje sledeći BROJ DOKUMENTA: \"F20-1234\""_w,
      "",
      "REDNI BROJ DOKUMENTA ili zadaje korisnik, ili se taj broj",
      "formira automatski iz šifre dobavljača ili kupca kome je"_w,
      "faktura namenjena. Automatsko formiranje rednog broja za",
      "istog kupca/dobavljača uvek će dati jedan isti redni broj"_w,
      "što ne daje mogućnost arhiviranja i čuvanja svake fakture"_w,
      "tog partnera, već samo zadnje njegove arhivirane fakture."_w,
      "",
      "Ako se dokumenta fakture ne arhiviraju i ne čuvaju, već"_w,
      "se samo štampaju, nema potrebe za zadavanjem rednog broja"_w,
      "dokumenta, pa se ta opcija ovde može isključiti."_w,
  };
  return lines;
}

std::string numbering_help_file_text() {
  std::string text;
  // Each line is preceded by CR LF, so the text begins with a line end, and an empty line adds a
  // bare CR LF.
  for (const std::string& line : numbering_help_lines()) text += "\r\n" + line;
  return text;
}

rt::Value BROJ_FAKTURE_ON(const rt::Args&) {
  const std::string ini = rt::package_settings_path();
  // qq is private so the radio bindings write into it and its last value is still there after the
  // form closes.
  rt::vars::declare_private("qq", ini::INI_READ("N", "FAKTURA", "broj_fakture_ON", ini));
  // The mouse pointer named by aCUR is given to every control of the form.
  const std::string pointer = rt::vars::get("aCUR").text_or("");

  ui::Form f;
  f.title = "Broj dokumenta fakture";
  f.group_box("oStatic1", {5.4, 41}, {30, 2.5});
  struct Choice {
    double row;
    std::string caption;
    int value;
  };
  // Rows are relative to the group box; the third member is the value a radio stores into qq when
  // selected.
  const Choice choices[] = {{0, "Auto-upis rednog broja fakture", 0}, {1, "Ručni upis rednog broja fakture"_w, 1}};
  for (const Choice& c : choices) {
    ui::Control& radio = f.radio({c.row, 2}, c.caption, ui::Binding::variable("qq"), rt::Value(c.value));
    radio.parent = "oStatic1";
    radio.look.pointer = pointer;
    // Refreshing redraws both radios so only the selected one shows as on.
    radio.on_select = [](ui::FormSession& s) { s.refresh(); };
  }
  const ui::Size button{10, 1.3};
  f.button({8.4, 41}, button, rt::vars::get("b_hlp").text_or("Help"), ui::kKeyF1, [](ui::FormSession&) {
     show_help();
   }).look.pointer = pointer;
  // A blank placeholder button with no key and no action.
  ui::Control& blank = f.button({8.4, 51}, button, " ", ui::kKeyNone, {});
  blank.name = "blank";
  blank.look.pointer = pointer;
  f.end_button({8.4, 61}, button, rt::vars::get("b_end").text_or("Exit"), ui::kKeyEsc).look.pointer = pointer;
  ui::run_form(f);
  // Runs however the form was closed, so Esc also stores the current choice.
  if (!ini::INI_WRITE("N", "FAKTURA", "broj_fakture_ON", rt::vars::get("qq"), ini))
    base::ini_write_failure_box("VALMERIX.INI", "FAKTURA", "broj_fakture_ON", ini);
  return {};
}

}  // namespace invoices::documents
