/*
 * Runs the one-field entry prompt. EZADAJ builds a form whose field is bound by reference to a
 * local value, and three buttons set or leave an exit flag. After the form ends, that flag chooses
 * the tone and the result. The help button shows its box from inside the running form without
 * closing it.
 */
#include "invoices/documents/entry_prompt.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/dialog_look.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace {

const std::string& default_help() {
  // Used when the fifth argument is not text: four lines joined by CR LF.
  static const std::string text =
      "U crvenom polju za upis stoji upisan podatak,\r\n"
      "koji možete prihvatiti ili izmeniti po potrebi.\r\n"_w
      "Sa tasterom (Enter) potvrdi se upisani podatak\r\n"
      "Sa tasterom (Esc) izlaz - prekida se dalji rad."_w;
  return text;
}

// The form's positions are given in pixels; the grid has 20 pixels a row
// and 8 a column.
ui::Pos at(double row_px, double col_px) { return {row_px / 20, col_px / 8}; }

}  // namespace

rt::Value EZADAJ(const rt::Args& args) {
  // A proposal that is not text becomes ten blanks, which also sets the field's width below.
  rt::Value name = args[0].is_text() ? args[0] : rt::Value(std::string(10, ' '));
  const std::string title = args[1].text_or(""), label = args[2].text_or("");
  // The "@K" picture stays on unless the switch is the number 0; nil or text keep it.
  const bool picture = !(args[3].is_number() && args[3].as_number() == 0);
  const std::string help = args[4].is_text() ? args[4].as_text() : default_help();
  base::HELP_EXIT();
  // Starts false, so closing the form any way other than the exit button confirms.
  bool exit = false;

  ui::Form f;
  f.title = title;
  f.text(at(10, 0), " ").look.font = "12.Consolas Bold";
  f.text(at(20, 0), label).look.font = "12.Consolas Bold";
  // Placed on the label's row, just after the label.
  ui::Control& field =
      f.entry("cName", {at(20, 0).row, ui::kAfterPrevious}, ui::Binding::reference(name), picture ? "@K" : "");
  // The field is as wide as the proposal, e.g. "0051" gives 4.
  field.length = static_cast<int>(name.as_text().size());
  field.look.font = "14.Consolas Bold";
  // 60 by 60 pixels is 7.5 columns and 3 rows.
  const ui::Size button{60.0 / 8, 60.0 / 20};
  const std::string pointer = "USER32.DLL,114,1";
  // Without the host's bitmaps the buttons read as their tooltips say.
  ui::Control& confirm = f.end_button(at(60, 0), button, rt::vars::get("B_potvrdi").text_or("Potvrda [Enter]"),
                                      ui::kKeyEnter, [&](ui::FormSession&) { exit = false; });
  confirm.look.pointer = pointer;
  confirm.look.tooltip = " Potvrda [Enter] ";
  ui::Control& help_button =
      f.button(at(60, 61), button, rt::vars::get("b_hlp").text_or("Help [F1]"), ui::kKeyF1, [&](ui::FormSession& s) {
        base::C__PROCITAJ(help, title + "|" + label, {}, "C", "R");
        s.refresh();
        s.set_focus("cName");
      });
  help_button.look.pointer = pointer;
  help_button.look.tooltip = " Help [F1] ";
  ui::Control& leave = f.end_button(at(60, 122), button, rt::vars::get("b_end").text_or("Izlaz [Esc]"), ui::kKeyEsc,
                                    [&](ui::FormSession&) { exit = true; });
  leave.look.pointer = pointer;
  leave.look.tooltip = " Izlaz [Esc] ";
  ui::run_form(f);

  // The exit button returns empty text whatever was typed into the field.
  if (exit) {
    ui::tone(300, 1);
    return rt::Value("");
  }
  ui::tone(700, 1);
  // The confirmed entry is trimmed on both sides, e.g. " 12 " gives "12".
  return rt::Value(rt::alltrim(name.text_or("")));
}

}  // namespace invoices::documents
