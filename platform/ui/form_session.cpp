/*
 * FormSession keeps one Shown record per control (text, on, row, colour), which take_shown fills
 * from the bound value, caption source and colour source. The user-action methods (focus, type,
 * click, pick, key, close_box) do nothing once ended_ is set. Otherwise they refuse protected
 * controls, store into the bound value, retake the display of the controls they changed and then
 * run the control's callback. A callback asks to end the form through end(), which only sets
 * end_requested_. The action that ran the callback then calls finish, which fills result_. Each
 * refusal is recorded with the control's description and passed to the front end's note.
 */
#include "platform/ui/form_session.h"

#include <cstdlib>

#include "platform/ui/control_match.h"
#include "platform/ui/entry_text.h"

namespace ui {

namespace {

// What every locked control answers.
const Refusal kProtected{RefusalKind::Protected, "protected"};

// Adds double quotes without escaping anything inside, so quoted("OK") gives "\"OK\"". It is used
// for refusal notes, describe and snapshot lines.
std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Trims spaces at both ends and then accepts only decimal digits, so " 12 " gives 12, while "-1",
// "1.5" and blank text return false. Zero is accepted, and the callers decide what a row of 0
// means.
bool parse_row(std::string_view text, int& row) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // At most nine digits keeps row at or below 999999999, which fits a 32-bit int without overflow.
  if (text.empty() || text.size() > 9) return false;
  row = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    row = row * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// shown_ must be sized and filled before anything reads a display, because can_focus and
// group_choice consult it. The focus goes to first_focus when that control exists and can take the
// focus. Otherwise it goes to the first focusable control in form order, and it stays -1 when
// there is none.
FormSession::FormSession(Form& form, FrontEnd& front_end) : form_(form), front_end_(front_end) {
  shown_.resize(form_.controls.size());
  for (size_t i = 0; i < shown_.size(); ++i) take_shown(i);
  int first = form_.first_focus.empty() ? -1 : find(form_.first_focus);
  if (first >= 0 && can_focus(static_cast<size_t>(first))) {
    focus_ = first;
  } else {
    for (size_t i = 0; i < size(); ++i) {
      if (can_focus(i)) {
        focus_ = static_cast<int>(i);
        break;
      }
    }
  }
  // Moves an opening focus on a radio to the selected radio of its group. With nT = 3 on the
  // device choice, the scan finds radio 1 first and group_choice moves the focus to radio 3. When
  // nT = 4 is on a protected radio, that radio cannot focus, so the focus stays on radio 1.
  if (focus_ >= 0) focus_ = static_cast<int>(group_choice(static_cast<size_t>(focus_)));
}

// Scans in form order and returns the first member of a's group that is shown on and focusable, a
// itself included. For a non-radio, same_group is always false, so the result is a whether or not
// a is shown on.
size_t FormSession::group_choice(size_t a) const {
  for (size_t k = 0; k < size(); ++k)
    if ((k == a || same_group(a, k)) && shown_[k].on && can_focus(k)) return k;
  return a;
}

// Colour comes from foreground_source when one is set, else from look.foreground, where -1 means
// the form's own colour.
void FormSession::take_shown(size_t i) {
  const Control& c = form_.controls[i];
  Shown& s = shown_[i];
  s.colour = c.foreground_source ? c.foreground_source() : c.look.foreground;
  switch (c.kind) {
    case ControlKind::Entry:
      s.text = entry_display(c.value.get(), c.picture, c.length);
      break;
    case ControlKind::Radio:
      s.text = control_caption(c);
      // An unbound radio is never shown selected, even if its radio_value would match.
      s.on = c.value.bound() && c.value.get() == c.radio_value;
      break;
    case ControlKind::CheckBox:
      s.text = control_caption(c);
      // Any value that is not a logical shows as unchecked.
      s.on = c.value.get().logical_or(false);
      break;
    case ControlKind::ListBox: {
      // A value that is not a number counts as row 0, and a fraction is truncated. A row outside
      // 1..items.size() keeps its number but shows empty text; for example row 2 of three items
      // shows items[1].
      s.row = static_cast<int>(c.value.get().number_or(0));
      s.text = (s.row >= 1 && static_cast<size_t>(s.row) <= c.items.size()) ? c.items[s.row - 1] : "";
      break;
    }
    case ControlKind::TextArea:
      s.text = c.value.get().text_or("");
      break;
    case ControlKind::Bitmap:
      s.text = c.image;
      break;
    default:
      s.text = control_caption(c);
      break;
  }
}

// The condition is evaluated on every call, so protection can change between two actions without
// any refresh.
bool FormSession::is_protected(size_t i) const {
  const Control& c = form_.controls[i];
  return c.protect && c.protect();
}

// Only the interactive kinds can take the focus; Text, GroupBox, Bitmap and HotKey never can.
bool FormSession::can_focus(size_t i) const {
  switch (form_.controls[i].kind) {
    case ControlKind::Entry:
    case ControlKind::Radio:
    case ControlKind::CheckBox:
    case ControlKind::Button:
    case ControlKind::ListBox:
    case ControlKind::TextArea:
      return !is_protected(i);
    default:
      return false;
  }
}

bool FormSession::has_pick_list(size_t i) const {
  const Control& c = form_.controls[i];
  return (c.kind == ControlKind::Entry || c.kind == ControlKind::ListBox) && !c.items.empty();
}

// Only radios can share a binding. They match when a is bound to the same place as b, or when both
// carry the same non-empty group name.
bool FormSession::same_binding(const Control& a, const Control& b) const {
  if (a.kind != ControlKind::Radio || b.kind != ControlKind::Radio) return false;
  if (a.value.bound() && a.value.same_place(b.value)) return true;
  return !a.group.empty() && a.group == b.group;
}

// Builds the note from describe and the reason, for example "entry g1: not valid: \"X\"". It
// records the kind and the control index for last_refusal_kind and refused_control.
FormSession::Outcome FormSession::refuse(size_t i, Refusal why) {
  refusal_ = describe(i) + ": " + why.note;
  refusal_kind_ = why.kind;
  refused_ = i;
  front_end_.note(*this, "refused: " + refusal_);
  return Outcome::Refused;
}

FormSession::Outcome FormSession::focus(size_t i) {
  if (ended_ || i >= size()) return Outcome::NotApplicable;
  // A kind that could take the focus but is protected answers Refused; the other kinds answer
  // NotApplicable.
  if (!can_focus(i)) return is_protected(i) ? refuse(i, kProtected) : Outcome::NotApplicable;
  // Focusing the control that already has the focus does not run on_focus again.
  if (focus_ == static_cast<int>(i)) return Outcome::Done;
  focus_ = static_cast<int>(i);
  const Control& c = form_.controls[i];
  if (c.on_focus) c.on_focus(*this);
  return Outcome::Done;
}

FormSession::Outcome FormSession::type(size_t i, std::string_view text) {
  if (ended_ || i >= size()) return Outcome::NotApplicable;
  Control& c = form_.controls[i];
  switch (c.kind) {
    case ControlKind::Entry: {
      if (is_protected(i)) return refuse(i, kProtected);
      // The value is stored before valid runs because conditions read the bound variable. On
      // failure the old value is put back. The display is retaken only on success.
      rt::Value old = c.value.get();
      rt::Value v;
      Refusal why;
      if (!entry_parse(text, old, c.picture, c.length, v, why)) return refuse(i, why);
      c.value.set(v);
      if (c.valid && !c.valid()) {
        c.value.set(old);
        return refuse(i, {RefusalKind::NotValid, "not valid: " + quoted(text)});
      }
      take_shown(i);
      return Outcome::Done;
    }
    case ControlKind::TextArea:
      // A protected text area is also reported as "read only" with kind Other, not Protected.
      if (is_protected(i) || c.read_only) return refuse(i, {RefusalKind::Other, "read only"});
      c.value.set(rt::Value(std::string(text)));
      take_shown(i);
      return Outcome::Done;
    case ControlKind::ListBox: {
      int row = 0;
      // The row range is checked before protection, so a bad row on a protected list reports "no
      // row". Row 0 clears the choice. Unlike pick, typing a row runs no on_select.
      if (!parse_row(text, row) || row < 0 || static_cast<size_t>(row) > c.items.size())
        return refuse(i, {RefusalKind::Other, "no row " + std::string(text)});
      if (is_protected(i)) return refuse(i, kProtected);
      c.value.set(rt::Value(row));
      take_shown(i);
      return Outcome::Done;
    }
    case ControlKind::CheckBox: {
      rt::Value v;
      Refusal why;
      // The text is parsed as a logical with no picture. The toggle goes through click only when
      // it would change the value, so typing "T" into a checked box runs no on_select.
      if (!entry_parse(text, rt::Value(false), "", 0, v, why)) return refuse(i, why);
      if (is_protected(i)) return refuse(i, kProtected);
      if (v.as_logical() != c.value.get().logical_or(false)) return click(i);
      return Outcome::Done;
    }
    default:
      return Outcome::NotApplicable;
  }
}

FormSession::Outcome FormSession::click(size_t i) {
  if (ended_ || i >= size()) return Outcome::NotApplicable;
  Control& c = form_.controls[i];
  switch (c.kind) {
    case ControlKind::Radio: {
      if (is_protected(i)) return refuse(i, kProtected);
      // After storing the value, every radio of the same group retakes its display, so the
      // previously selected one shows off before on_select runs.
      c.value.set(c.radio_value);
      for (size_t k = 0; k < size(); ++k)
        if (k == i || same_binding(form_.controls[k], c)) take_shown(k);
      if (c.on_select) c.on_select(*this);
      break;
    }
    case ControlKind::CheckBox:
      if (is_protected(i)) return refuse(i, kProtected);
      c.value.set(rt::Value(!c.value.get().logical_or(false)));
      take_shown(i);
      if (c.on_select) c.on_select(*this);
      break;
    case ControlKind::Button:
    case ControlKind::HotKey:
      return press_button(i);
    case ControlKind::ListBox:
      if (is_protected(i)) return refuse(i, kProtected);
      // A click on a list box keeps its current row and only runs on_select for it.
      if (c.on_select) c.on_select(*this);
      break;
    default:
      return Outcome::NotApplicable;
  }
  // An end() asked for by the callback ends the form with reason Action and no control name.
  if (end_requested_ && !ended_) finish(EndReason::Action, "", kKeyNone);
  return Outcome::Done;
}

FormSession::Outcome FormSession::press_button(size_t i) {
  Control& c = form_.controls[i];
  if (is_protected(i)) return refuse(i, kProtected);
  // The action runs first. A button with ends_form, or any press whose action called end(), then
  // ends the form. A hot key ends it with reason Key and its key's name; a button ends it with
  // reason Button and its caption as caption_text gives it.
  if (c.on_press) c.on_press(*this);
  if (!ended_ && (c.ends_form || end_requested_))
    finish(c.kind == ControlKind::HotKey ? EndReason::Key : EndReason::Button,
           c.kind == ControlKind::HotKey ? key_name(c.key) : caption_text(control_caption(c)),
           c.kind == ControlKind::HotKey ? c.key : kKeyNone);
  return Outcome::Done;
}

FormSession::Outcome FormSession::pick(size_t i, int n) {
  if (ended_ || i >= size()) return Outcome::NotApplicable;
  Control& c = form_.controls[i];
  if (!has_pick_list(i)) return Outcome::NotApplicable;
  if (is_protected(i)) return refuse(i, kProtected);
  // Rows are 1-based: with three items, n = 9 is refused as "no row 9" and nothing is stored.
  if (n < 1 || static_cast<size_t>(n) > c.items.size())
    return refuse(i, {RefusalKind::Other, "no row " + std::to_string(n)});
  if (c.kind == ControlKind::ListBox) {
    c.value.set(rt::Value(n));
    take_shown(i);
    if (c.on_select) c.on_select(*this);
  } else {
    // An entry takes on_pick's result, or else the item text itself. Neither an entry's valid
    // condition nor on_select runs on a pick.
    rt::Value v = c.on_pick ? c.on_pick(n) : rt::Value(c.items[static_cast<size_t>(n) - 1]);
    c.value.set(v);
    take_shown(i);
  }
  if (end_requested_ && !ended_) finish(EndReason::Action, "", kKeyNone);
  return Outcome::Done;
}

FormSession::Outcome FormSession::key(Key k) {
  if (ended_) return Outcome::NotApplicable;
  if (k == kKeyClose) {
    close_box();
    return Outcome::Done;
  }
  // Only the first control in form order with this key is used. Controls of other kinds with a
  // matching key, such as an entry's pick-list opener, are passed over and the scan goes on.
  for (size_t i = 0; i < size(); ++i) {
    const Control& c = form_.controls[i];
    if (c.key != k) continue;
    switch (c.kind) {
      case ControlKind::Button:
      case ControlKind::HotKey: {
        if (is_protected(i)) return refuse(i, kProtected);
        return press_button(i);
      }
      case ControlKind::Radio:
      case ControlKind::CheckBox:
        if (is_protected(i)) return refuse(i, kProtected);
        // A radio or check box reached by its key takes the focus (running on_focus) before the
        // click.
        focus(i);
        return click(i);
      default:
        break;
    }
  }
  // The form's handler sees only keys that no control took. If it uses the key and its callback
  // called end(), the form ends with reason Key.
  if (form_.on_key && form_.on_key(*this, k)) {
    if (end_requested_ && !ended_) finish(EndReason::Key, key_name(k), k);
    return Outcome::Done;
  }
  // Enter on a focused list box chooses its row instead of ending the form.
  if (k == kKeyEnter && focus_ >= 0 && form_.controls[static_cast<size_t>(focus_)].kind == ControlKind::ListBox)
    return click(static_cast<size_t>(focus_));
  // An Esc or Enter that nothing took ends the form with reason Key; every other unclaimed key
  // answers NotApplicable.
  if (k == kKeyEsc || k == kKeyEnter) {
    finish(EndReason::Key, key_name(k), k);
    return Outcome::Done;
  }
  return Outcome::NotApplicable;
}

void FormSession::close_box() {
  // A second close, or a close after any other end, changes nothing.
  if (!ended_) finish(EndReason::CloseBox, "", kKeyClose);
}

// Retakes every display, which re-evaluates caption and colour sources, then tells the front end
// every index.
void FormSession::refresh() {
  std::vector<size_t> all;
  for (size_t i = 0; i < size(); ++i) {
    take_shown(i);
    all.push_back(i);
  }
  front_end_.refreshed(*this, all);
}

// A name that finds no control is ignored silently.
void FormSession::refresh(std::string_view name) {
  int i = find(name);
  if (i < 0) return;
  take_shown(static_cast<size_t>(i));
  front_end_.refreshed(*this, {static_cast<size_t>(i)});
}

// Unlike focus(), this runs no on_focus and refuses nothing; unknown or non-focusable names are
// ignored.
void FormSession::set_focus(std::string_view name) {
  int i = find(name);
  if (i >= 0 && can_focus(static_cast<size_t>(i))) focus_ = i;
}

void FormSession::end() {
  if (ended_) return;
  // Takes effect when the running callback returns; inside a button's press
  // the form ends by that button.
  end_requested_ = true;
}

// Once ended_ is set, every user action answers NotApplicable.
void FormSession::finish(EndReason reason, std::string control, Key k) {
  ended_ = true;
  result_.reason = reason;
  result_.control = std::move(control);
  result_.key = k;
}

int FormSession::find(std::string_view name) const { return find_control(form_, name); }

int FormSession::find_radio(size_t any_radio, const rt::Value& value) const {
  const Control& r = form_.controls[any_radio];
  for (size_t i = 0; i < size(); ++i) {
    const Control& c = form_.controls[i];
    if (c.kind == ControlKind::Radio && (i == any_radio || same_binding(c, r)) && c.radio_value == value)
      return static_cast<int>(i);
  }
  return -1;
}

// An entry, list box or text area uses its name, else its bound variable's name, else its 1-based
// index, as in "entry 3". Text-like kinds quote their shown text.
std::string FormSession::describe(size_t i) const {
  const Control& c = form_.controls[i];
  std::string label = !c.name.empty() ? c.name : c.value.name();
  switch (c.kind) {
    case ControlKind::Text:
      return "text " + quoted(shown_[i].text);
    case ControlKind::GroupBox:
      return "group " + quoted(shown_[i].text);
    case ControlKind::Entry:
      return "entry " + (label.empty() ? std::to_string(i + 1) : label);
    case ControlKind::Radio:
      return "radio " + quoted(shown_[i].text);
    case ControlKind::CheckBox:
      return "check " + quoted(shown_[i].text);
    case ControlKind::Button:
      return "button " + quoted(shown_[i].text);
    case ControlKind::ListBox:
      return "list " + (label.empty() ? std::to_string(i + 1) : label);
    case ControlKind::TextArea:
      return "textarea " + (label.empty() ? std::to_string(i + 1) : label);
    case ControlKind::Bitmap:
      return "bitmap " + quoted(c.image);
    case ControlKind::HotKey:
      return "hotkey " + key_name(c.key);
  }
  // Reached only for a kind value outside the enumeration.
  return "control";
}

std::vector<std::string> FormSession::snapshot() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < size(); ++i) {
    const Control& c = form_.controls[i];
    std::string line;
    const Shown& s = shown_[i];
    switch (c.kind) {
      case ControlKind::Entry:
        // A secret entry never puts its text in a snapshot.
        line = describe(i) + " = " + (c.secret ? std::string("(hidden)") : quoted(s.text));
        break;
      case ControlKind::Radio:
        line = std::string("radio ") + (s.on ? "(*) " : "( ) ") + quoted(s.text);
        break;
      case ControlKind::CheckBox:
        line = std::string("check ") + (s.on ? "[x] " : "[ ] ") + quoted(s.text);
        break;
      case ControlKind::Button:
        line = describe(i);
        if (c.key != kKeyNone) line += " " + key_name(c.key);
        break;
      case ControlKind::ListBox:
        line = describe(i) + " row " + std::to_string(s.row) + " of " + std::to_string(c.items.size());
        if (s.row > 0) line += " " + quoted(s.text);
        break;
      case ControlKind::TextArea: {
        // Counts newlines plus one for non-empty text: "a\nb" gives 2 and "" gives 0.
        size_t n = s.text.empty() ? 0 : 1;
        for (char ch : s.text)
          if (ch == '\n') ++n;
        line = describe(i) + " " + std::to_string(n) + " lines";
        break;
      }
      default:
        line = describe(i);
        break;
    }
    // Protection is evaluated now, so the line reflects the condition at the time of the snapshot.
    if (is_protected(i)) line += " protected";
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace ui
