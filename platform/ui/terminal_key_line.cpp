/*
 * Builds the hint line at the foot of a form from the focused control's kind and from the form as
 * a whole. key_line counts the entry fields, the Tab stops and any F1 button, then adds the moving
 * hints, then the control's own keys, then help, then Esc as the form's closing sets it.
 * key_line_within cuts the line to the screen from the front, and narrowest_key_line takes the
 * widest such cut line over every place the focus can stand.
 */
#include "platform/ui/terminal_key_line.h"

#include <algorithm>

#include "platform/ui/form_session.h"
#include "platform/ui/keys.h"
#include "runtime/cp1250.h"

namespace ui {

bool in_radio_group(const FormSession& s, size_t i) {
  for (size_t k = 0; k < s.size(); ++k)
    if (k != i && s.same_group(i, k)) return true;
  return false;
}

KeyLine key_line(const FormSession& s, int at, bool inserting) {
  const Form& f = s.form();
  // With no focus (-1) the kind counts as Text, so the switch below falls to its default "Enter
  // potvrda".
  const ControlKind kind = at >= 0 ? f.controls[static_cast<size_t>(at)].kind : ControlKind::Text;
  int entries = 0, stops = 0;
  bool help = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (f.controls[i].kind == ControlKind::Entry) ++entries;
    // Radios sharing the focused radio's group are skipped, since a group is one Tab stop. Three
    // grouped radios and a button, focus on a radio: stops = 2, so the Tab hint shows.
    if (s.can_focus(i) && !(at >= 0 && i != static_cast<size_t>(at) && s.same_group(i, static_cast<size_t>(at))))
      ++stops;
    if (f.controls[i].key == kKeyF1) help = true;
  }
  KeyLine keys;
  const bool group = kind == ControlKind::Radio && in_radio_group(s, static_cast<size_t>(at));
  const bool scrolls = kind == ControlKind::ListBox || kind == ControlKind::TextArea;
  if (stops > 1) keys.push_back({group || scrolls ? "Tab" : "Tab/strelice", "polja"});
  if (group) keys.push_back({"strelice", "grupa"});
  if (scrolls) keys.push_back({"strelice", "pomeranje"});
  switch (kind) {
    case ControlKind::Radio:
    case ControlKind::CheckBox:
      keys.push_back({"Space", "izbor"});
      keys.push_back({"Enter", "potvrda"});
      break;
    case ControlKind::Button:
      keys.push_back({"Enter/Space", "pritisak"});
      break;
    case ControlKind::Entry:
      if (s.has_pick_list(static_cast<size_t>(at))) keys.push_back({"F4", "lista"});
      // With two or more entry fields Enter moves on; with one it takes the text and ends the
      // form.
      keys.push_back({"Enter", entries > 1 ? "dalje" : "potvrda"});
      // Whether typing goes in between or over what is there.
      keys.push_back({"Ins", inserting ? "umetanje" : "zamena"});
      break;
    case ControlKind::TextArea:
      keys.push_back({"PgUp/PgDn", "strana"});
      break;
    default:
      keys.push_back({"Enter", "potvrda"});
      break;
  }
  if (help) keys.push_back({"F1", "pomoć"_w});
  switch (f.closing) {
    case Closing::Ends:
      keys.push_back({"Esc", "izlaz"});
      keys.push_back({"Ctrl+Q", "zatvori"});
      break;
    case Closing::Saves:
      keys.push_back({"Esc", "zatvori i upiši"_w});
      break;
    case Closing::Cancels:
      keys.push_back({"Esc", "odustani"});
      break;
  }
  return keys;
}

int key_line_width(const KeyLine& keys) {
  int w = 0;
  for (const auto& [key, what] : keys) w += static_cast<int>(key.size() + what.size()) + 2;
  // Each pair counts its key, its text, the blank between them and one blank after; the last
  // trailing blank is dropped. {"Esc","izlaz"}: 3+5+2-1 = 9, "Esc izlaz".
  return std::max(0, w - 1);
}

KeyLine key_line_within(KeyLine keys, int cols) {
  while (keys.size() > 2 && key_line_width(keys) > cols) keys.erase(keys.begin());
  return keys;
}

int narrowest_key_line(const FormSession& s) {
  // At 0 columns every line shrinks to its last two keys. Starting from the focused control still
  // gives a width when no control can take the focus.
  int widest = key_line_width(key_line_within(key_line(s, s.focused(), false), 0));
  for (size_t i = 0; i < s.size(); ++i) {
    if (!s.can_focus(i)) continue;
    for (bool inserting : {false, true})
      widest = std::max(widest, key_line_width(key_line_within(key_line(s, static_cast<int>(i), inserting), 0)));
  }
  return widest;
}

}  // namespace ui
