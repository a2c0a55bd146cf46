/*
 * Shows a text file in a modal form: a pale group box holds an editable text area bound to a copy
 * of the file's bytes, with an OK button beside it. Every key but Esc passes through
 * text_window_key: F11 shows the help text, and F10 asks first and then sends the file as read
 * from disk, not the edited text, straight to LPT1. The keyboard is flushed after each handled key
 * and again when the window closes. Nothing is ever written back to the file.
 */
#include "register/setup/text_window.h"

#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/package_config.h"
#include "platform/base/program_services.h"
#include "platform/printing/lpt_device.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "platform/ui/keys.h"
#include "register/setup/line_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_compare.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

constexpr int kPaleBackground = 0xC8FAFA;  // red 250, green 250, blue 200

// Four checks run in order (the file exists, direct printing is permitted, the file can be read,
// the port accepts the bytes), and each failure shows its own box and prints nothing.
void print_to_lpt1(const std::string& file) {
  const std::string path = rt::resolve_path(file);
  if (!rt::file_exists(path)) {
    base::C_GRESKA(rt::shown_path(file), "Nema dokumenta");
    return;
  }
  base::CFG_PROCITAJ_PARAMETRE();
  // The package setting must read LPTDA; a setting such as LPTNE refuses printing.
  if (!rt::text_equal(rt::vars::get("CFG_LPTPRINT").text_or(""), "LPTDA")) {
    base::C_GRESKA("Zabranjena je štampa na matričnom printeru"_w, "Konfiguracija programa");
    return;
  }
  std::string bytes;
  if (!rt::read_file(path, bytes).ok()) {
    base::C_GRESKA(rt::shown_path(file), "Nema dokumenta");
    return;
  }
  // The bytes go out unchanged, so the CR LF line ends of the stored file reach the printer as
  // they are.
  const printing::Status status = printing::write_lpt1(bytes);
  if (status.ok()) {
    base::C_PORUKA("Poslato na LPT1 printer", "Odštampano"_w);
  } else {
    base::C_GRESKA("Nije odštampano na LPT1 printeru:"_w + kCrLf + rt::shown_path(status.message()), "ŠTAMPA"_w);
  }
}

// The F11 help's lines.
std::vector<std::string> help_lines() {
  return {
      "(Esc) = Izlaz iz pregleda teksta",
      " ",
      "(F10) = Štampa sa direktnim izlazom na paralelni LPT1 printer port"_w,
      "funkcionalna je sa svim printerima matričnim - laserskim i stylus,"_w,
      "Printeri povezani na USB portove nece štampati iz ove operacije."_w,
      "Izmene teksta biće štampane, ali ne mogu promeniti izvorni sadržaj."_w,
      " ",
      " Up Arrow\t= Red na gore",
      " Down Arrow\t= Red na dole",
      " Return\t\t= Pređi u novi red"_w,
      " ",
      " Page Up\t\t= Početak starne"_w,
      " Page Down\t= Kraj strane",
      " Ctrl+PageUp\t= na levu marginu",
      " Ctrl+PageDown\t= na desnu marginu",
      " Home\t\t= na početak reda"_w,
      " End\t\t= na kraj reda",
      " ",
      " Shift+UpArrow\t= Selektuj red na gore",
      " Shift+DownArrow\t= Selektuj red na dole",
      " Ctrl+Insert\t= Kopiraj selekciju u clipboard",
      std::string(54, '_'),
      rt::alltrim(rt::vars::get("f_i").text_or("")) + ", " + "verzija: " + base::GDEVER(),
  };
}

}  // namespace

std::string text_window_help() {
  const std::vector<std::string> lines = help_lines();
  std::string text;
  // The lines are joined with CR LF between them and none after the last, so the box shows 23
  // lines.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? kCrLf : "") + lines[i];
  return text;
}

int text_window_key(const std::string& file, int key) {
  if (key == ui::kKeyF11) {
    base::C_PORUKA(text_window_help(), "UPUTSTVO");
  } else if (key == ui::kKeyF10) {
    const std::string question =
        "Štampa sa direktnim izlazom"_w + kCrLf + "na paralelni LPT1 printer port" + kCrLf + " ";
    if (base::C__NEDA(question, "ŠTAMPA"_w)) print_to_lpt1(file);
  }
  // The keyboard is flushed after every key handled here, F10, F11 or any other.
  ui::flush_keyboard();
  return 0;
}

rt::Value XVIDIGA_TXT(const rt::Args& args) {
  // Each argument that is not text falls back to its default, so passing NIL for the title gives
  // "KASA BLOK".
  const std::string file = args[0].is_text() ? args[0].as_text() : base::CTXT();
  const std::string title = args[1].is_text() ? args[1].as_text() : "KASA BLOK";
  const std::string font = args[2].is_text() ? args[2].as_text() : "10.Fixedsys";

  std::string bytes;
  // An unreadable or missing file opens the window over empty text, with no box.
  if (!rt::read_file(rt::resolve_path(file), bytes).ok()) bytes.clear();
  rt::Value text = bytes;

  ui::Form form;
  form.title = title;
  form.size = {50, 40};
  form.first_focus = "tekst";
  ui::Control& panel = form.group_box("panel", {0.5, 1}, {48, 35});
  panel.look.background = kPaleBackground;
  ui::Control& area = form.text_area("tekst", {1, 1}, {46, 33}, ui::Binding::reference(text));
  area.parent = "panel";
  area.look.font = font;
  area.look.background = kPaleBackground;
  // OK has no hot key; it only ends the form when pressed.
  ui::Control& ok = form.end_button({37, 21}, {8, 2}, "OK", ui::kKeyNone);
  ok.look.font = "8.Helv Bold";
  // The file name is captured by value for F10. Each key but Esc is passed to text_window_key and
  // answered true.
  form.on_key = [file](ui::FormSession&, ui::Key key) {
    if (key == ui::kKeyEsc) return false;  // Esc closes the window
    text_window_key(file, key);
    return true;
  };
  ui::run_form(form);
  ui::flush_keyboard();
  // The result is 0 however the window was closed.
  return 0;
}

}  // namespace mostran::setup
