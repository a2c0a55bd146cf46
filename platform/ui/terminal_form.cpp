// Forms on the terminal: drawing a form from its layout, and turning keys
// into the user's actions on the form session.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/ui/control_match.h"
#include "platform/ui/entry_editor.h"
#include "platform/ui/form_session.h"
#include "platform/ui/terminal_front_end.h"
#include "platform/ui/terminal_key_line.h"
#include "platform/ui/terminal_keys.h"
#include "platform/ui/terminal_layout.h"
#include "runtime/cp1250.h"
#include "runtime/date.h"

namespace ui {

namespace {

bool is_ascii_alnum(Key k) { return (k >= '0' && k <= '9') || (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z'); }

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// A label's lines in its place of `width` x `height`: as written when it
// fits, else broken at blanks as the layout measured it (one line may then
// be the text with its runs of blanks made single).
std::vector<std::string> lines_in(const std::string& text, int width, int height) {
  const size_t end = text.find_last_not_of(' ');
  const int need = end == std::string::npos ? 0 : static_cast<int>(end + 1);
  if (height <= 1 && need <= width) return {text};
  return wrap_text(text, width);
}

// A secret as shown: a "*" for each character up to the last typed one.
std::string hidden(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string::npos ? 0 : end + 1, '*');
}

std::string trimmed(std::string s) {
  size_t end = s.find_last_not_of(" .:");
  s.erase(end == std::string::npos ? 0 : end + 1);
  size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? "" : s.substr(start);
}

// What the user calls a control: an entry by the label just before it, the
// others by their caption; the name when there is neither.
std::string caption_of(const FormSession& s, size_t i) {
  const Form& f = s.form();
  const Control& c = f.controls[i];
  if (c.kind == ControlKind::Entry && i > 0 && f.controls[i - 1].kind == ControlKind::Text) {
    std::string label = trimmed(caption_text(s.shown_text(i - 1)));
    if (!label.empty()) return label;
  }
  if (c.kind != ControlKind::Entry) {
    std::string cap = trimmed(caption_text(s.shown_text(i)));
    if (!cap.empty()) return cap;
  }
  return !c.name.empty() ? c.name : c.value.name();
}

// A typed character the field's code page has no byte for, at a position
// counted from 1: "znak U+0416 na mestu 3 ne postoji u kodnoj strani 1250".
std::string without_byte_reason(char32_t code_point, size_t position) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
  return "znak " + std::string(hex) + " na mestu " + std::to_string(position) + " ne postoji u kodnoj strani 1250";
}

std::string refusal_reason(EntryEditor::Refusal r) {
  switch (r) {
    case EntryEditor::Refusal::Digit:
      return "ovde se unose samo cifre";
    case EntryEditor::Refusal::Letter:
      return "ovde se unose samo slova";
    case EntryEditor::Refusal::LetterDigit:
      return "ovde se unose samo slova i cifre";
    case EntryEditor::Refusal::Literal:
      return "na ovom mestu stoji stalni znak polja";
    case EntryEditor::Refusal::WholeNumber:
      return "ovde se unose samo celi brojevi";
    case EntryEditor::Refusal::Sign:
      return "broj ovde ne može biti negativan"_w;
    case EntryEditor::Refusal::Full:
      return "polje je puno";
    case EntryEditor::Refusal::None:
      break;
  }
  return "";
}

// The session's own refusal (a value it does not take, a locked control) in
// the user's words.
std::string session_reason(RefusalKind kind) {
  switch (kind) {
    case RefusalKind::Protected:
      return "trenutno nije dostupno";
    case RefusalKind::NotValid:
      return "ova vrednost nije dozvoljena";
    case RefusalKind::NoSuchDate:
      return "takav datum ne postoji";
    case RefusalKind::NotADate:
      return "datum se unosi kao dd.mm.gggg";
    case RefusalKind::TooManyDecimals:
      return "previše decimala"_w;
    case RefusalKind::TooManyDigits:
      return "broj je prevelik za ovo polje";
    case RefusalKind::NotALogical:
      return "unesite D ili N";
    case RefusalKind::Other:
      break;
  }
  return "neispravna vrednost";
}

// What is wrong with a date typed as dd.mm.yyyy, in the user's words.
std::string date_reason(const std::string& typed) {
  auto part = [&](size_t at, size_t n) { return typed.size() >= at + n ? typed.substr(at, n) : std::string(); };
  const std::string dd = part(0, 2), mm = part(3, 2), yyyy = part(6, 4);
  for (const std::string& p : {dd, mm, yyyy})
    if (p.empty() || p.find_first_not_of("0123456789") != std::string::npos)
      return "datum nije potpun: unosi se kao dd.mm.gggg (" + typed + ")";
  const int d = std::stoi(dd), m = std::stoi(mm), y = std::stoi(yyyy);
  if (m < 1 || m > 12) return "mesec " + mm + " ne postoji: meseci su od 01 do 12";
  int days = 31;
  while (days > 28 && !rt::is_valid_ymd(y, m, days)) --days;
  if (d < 1 || d > days)
    return "dan " + dd + " ne postoji: mesec " + mm + "." + yyyy + " ima " + std::to_string(days) + " dana";
  return "takav datum ne postoji";
}

}  // namespace

class FormDriver {
 public:
  FormDriver(TerminalFrontEnd& t, FormSession& s)
      : t_(t), s_(s), scroll_(s.size(), 0), shift_(s.size(), 0), page_(s.size(), 1), selection_(s.size()) {}

  void run() {
    TerminalFrontEnd::Hold hold(t_);
    TerminalFrontEnd::Layer layer(t_, [this](Canvas& c) { paint(c, nullptr); });
    start_edit();
    while (!s_.ended()) {
      Canvas c = t_.blank();
      Cursor cursor;
      const bool fits = paint(c, &cursor);
      t_.show(c, cursor.row, cursor.col);
      Key k = t_.read_key();
      if (k == kKeyResize) continue;
      status_.clear();
      marked_ = -1;
      if (!fits && k != kKeyClose && k != kKeyEsc) continue;
      handle(k);
    }
  }

 private:
  struct Cursor {
    int row = -1, col = -1;
  };

  // Paints the form, or the too-small screen where the form would not show
  // whole; false for the latter. The cursor, when asked for, goes to the
  // field being edited.
  bool paint(Canvas& c, Cursor* cursor) {
    int rows = c.rows(), cols = c.cols();
    layout_ = layout_form(s_, cols - 2, rows - 3);
    const FormLayout& l = layout_;
    if (!shows_whole(s_, l, rows, cols)) {
      paint_too_small(c);
      return false;
    }
    int fh = l.height + 2, fw = l.width + 2;
    // Centred above the status line.
    const auto [top, left] = centred(rows - 1, cols, fh, fw);
    const Form& f = s_.form();
    c.frame(top, left, fh, fw, f.title, kBold);
    Cursor unused;
    // Group boxes first: what they hold is drawn over their inside.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < s_.size(); ++i) {
        bool box = f.controls[i].kind == ControlKind::GroupBox;
        if (box != (pass == 0) || !l.places[i].visible) continue;
        draw_control(c, i, l.places[i], top + 1, left + 1, cursor ? *cursor : unused);
      }
    }
    if (status_.empty())
      paint_keys(c, key_line(s_, s_.focused(), editor_ && editor_->inserting()));
    else
      c.text(rows - 1, 0, status_, cols, kAlert);
    return true;
  }

  void paint_too_small(Canvas& c) {
    const std::pair<int, int> asked = size_to_ask(s_, c.rows(), c.cols());
    std::vector<std::string> lines = {
        s_.form().title,
        "Ekran je premali za ovaj prozor.",
        "Potrebno je najmanje " + std::to_string(asked.first) + " x " + std::to_string(asked.second) +
            " (kolona x redova),",
        "a ekran ima " + std::to_string(c.cols()) + " x " + std::to_string(c.rows()) + ".",
        "Povećajte prozor terminala, ili Esc: izlaz."_w,
    };
    int row = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      for (const std::string& piece : wrap_text(lines[i], std::max(1, c.cols())))
        if (row < c.rows()) c.text(row++, 0, piece, c.cols(), i == 0 ? kBold : kPlain);
  }

  // The key line on the last row: key names in reverse; where the line is
  // too long for the screen, the hints on moving go first.
  static void paint_keys(Canvas& c, const KeyLine& line) {
    const KeyLine keys = key_line_within(line, c.cols());
    int col = 0;
    const int row = c.rows() - 1;
    c.text(row, 0, "", c.cols());
    for (const auto& [key, what] : keys) {
      c.text(row, col, key, static_cast<int>(key.size()), kReverse);
      col += static_cast<int>(key.size());
      c.text(row, col, " " + what, static_cast<int>(what.size()) + 1, kDim);
      col += static_cast<int>(what.size()) + 2;
    }
  }

  void draw_control(Canvas& c, size_t i, const Place& p, int top, int left, Cursor& cursor) {
    const Control& ctl = s_.form().controls[i];
    bool focused = s_.focused() == static_cast<int>(i);
    uint8_t attr = s_.is_protected(i) ? kDim : kPlain;
    if (focused) attr |= kReverse;
    if (marked_ == static_cast<int>(i)) attr |= kAlert;
    int row = top + p.row, col = left + p.col;
    switch (ctl.kind) {
      case ControlKind::Text: {
        std::vector<std::string> lines = lines_in(s_.shown_text(i), p.width, p.height);
        for (int r = 0; r < p.height && r < static_cast<int>(lines.size()); ++r)
          c.text(row + r, col, lines[static_cast<size_t>(r)], p.width, attr);
        break;
      }
      case ControlKind::GroupBox:
        c.frame(row, col, p.height, p.width, s_.shown_text(i), attr);
        break;
      case ControlKind::Entry: {
        int field = p.width - (s_.has_pick_list(i) ? 2 : 0);
        if (focused && editor_) {
          EntryEditor::View v = editor_->view(static_cast<size_t>(std::max(1, field)));
          c.text(row, col, ctl.secret ? hidden(v.text) : v.text, field, attr);
          cursor.row = row;
          cursor.col = col + static_cast<int>(v.cursor);
        } else {
          // An entry that takes typing is underlined; a read-only one is dim
          // text alone.
          const uint8_t look = s_.is_protected(i) ? attr : static_cast<uint8_t>(attr | kUnderline);
          c.text(row, col, ctl.secret ? hidden(s_.shown_text(i)) : s_.shown_text(i), field, look);
        }
        if (s_.has_pick_list(i)) c.text(row, col + field, " v", 2, kPlain);
        break;
      }
      case ControlKind::Radio:
      case ControlKind::CheckBox: {
        bool on = s_.shown_on(i);
        std::string mark = ctl.kind == ControlKind::Radio ? (on ? "(*) " : "( ) ") : (on ? "[x] " : "[ ] ");
        std::string cap = caption_text(s_.shown_text(i));
        std::vector<std::string> lines = lines_in(cap, p.width - 4, p.height);
        for (int r = 0; r < p.height && r < static_cast<int>(lines.size()); ++r)
          c.text(row + r, col, (r == 0 ? mark : std::string(4, ' ')) + lines[static_cast<size_t>(r)], p.width, attr);
        break;
      }
      case ControlKind::Button: {
        // Brackets with blanks inside, but tight where the place is too
        // narrow for them, or filled with another control right beside it:
        // two buttons side by side never touch.
        const std::string caption = caption_text(s_.shown_text(i));
        std::string cap = "[ " + caption + " ]";
        if (static_cast<int>(cap.size()) > p.width || touches_neighbour(i)) cap = "[" + caption + "]";
        const int pad = caption_pad(i, static_cast<int>(cap.size()));
        c.text(row, col + pad, cap, std::min(p.width - pad, static_cast<int>(cap.size())), attr);
        break;
      }
      case ControlKind::ListBox: {
        int current = s_.shown_row(i);
        int n = static_cast<int>(ctl.items.size());
        int first = std::clamp(current - p.height, 0, std::max(0, n - p.height));
        for (int r = 0; r < p.height && first + r < n; ++r) {
          bool here = first + r + 1 == current;
          c.text(row + r, col, ctl.items[static_cast<size_t>(first + r)], p.width,
                 here ? (focused ? kReverse : kBold) : kPlain);
        }
        break;
      }
      case ControlKind::TextArea: {
        // Tabs widened on the screen only: the text keeps them.
        std::vector<std::string> lines = text_lines(s_.shown_text(i));
        for (std::string& l : lines) l = tabs_expanded(l);
        int first = std::clamp(scroll_[i], 0, std::max(0, static_cast<int>(lines.size()) - p.height));
        scroll_[i] = first;
        page_[i] = std::max(1, p.height);
        int widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, static_cast<int>(l.size()));
        // Sideways as far as the widest line's end shows.
        int shift = std::clamp(shift_[i], 0, std::max(0, widest - p.width));
        shift_[i] = shift;
        const Selection& sel = selection_[i];
        for (int r = 0; r < p.height && first + r < static_cast<int>(lines.size()); ++r) {
          const std::string& l = lines[static_cast<size_t>(first + r)];
          const bool selected = sel.holds(first + r);
          std::string piece = shift < static_cast<int>(l.size()) ? l.substr(static_cast<size_t>(shift)) : "";
          // Marks where the line goes on past either edge.
          if (shift > 0 && !l.empty()) piece = piece.empty() ? "<" : "<" + piece.substr(1);
          if (static_cast<int>(piece.size()) > p.width) piece[static_cast<size_t>(p.width - 1)] = '>';
          c.text(row + r, col, piece, p.width, selected ? kReverse : focused ? kBold : kPlain);
        }
        break;
      }
      case ControlKind::Bitmap:
        break;  // a terminal shows no pictures
      case ControlKind::HotKey:
        break;
    }
  }

  // Where button i's caption of `size` cells starts in its place: at the
  // place's column, as the button's edge stands on the form; inside a group
  // box, whose places are spread over its inside, centred.
  int caption_pad(size_t i, int size) const {
    if (s_.form().controls[i].parent.empty()) return 0;
    return std::max(0, (layout_.places[i].width - size) / 2);
  }

  // The cells control i's text covers on its first line: a button's
  // "[ caption ]" where caption_pad() puts it, else the whole place.
  std::pair<int, int> drawn_span(size_t i) const {
    const Place& p = layout_.places[i];
    if (s_.form().controls[i].kind != ControlKind::Button) return {p.col, p.col + p.width};
    const int size = static_cast<int>(caption_text(s_.shown_text(i)).size()) + 4;
    const int pad = caption_pad(i, size);
    return {p.col + pad, p.col + pad + std::min(size, p.width - pad)};
  }

  // Button i's "[ caption ]" would meet the text of another control on its
  // line, cell against cell.
  bool touches_neighbour(size_t i) const {
    const Place& p = layout_.places[i];
    const auto [start, end] = drawn_span(i);
    for (size_t k = 0; k < layout_.places.size(); ++k) {
      const Place& q = layout_.places[k];
      if (k == i || !q.visible || q.row > p.row || q.row + q.height <= p.row) continue;
      if (s_.form().controls[k].kind == ControlKind::GroupBox) continue;
      const auto [other_start, other_end] = drawn_span(k);
      if (other_start <= end && start <= other_end) return true;
    }
    return false;
  }

  bool on_entry() const {
    int f = s_.focused();
    return f >= 0 && s_.form().controls[static_cast<size_t>(f)].kind == ControlKind::Entry;
  }

  // A fresh editor on the focused entry: its text as shown, the cursor at the
  // first position, the first key replacing the text.
  void start_edit() {
    editor_.reset();
    editing_ = -1;
    if (!on_entry()) return;
    editing_ = s_.focused();
    const Control& c = s_.form().controls[static_cast<size_t>(editing_)];
    editor_ =
        std::make_unique<EntryEditor>(c.value.get(), c.picture, c.length, s_.shown_text(static_cast<size_t>(editing_)));
  }

  void refuse(size_t i, const std::string& reason) {
    status_ = "Polje \"" + caption_of(s_, i) + "\": " + reason;
    marked_ = static_cast<int>(i);
    t_.beep();
  }

  // Takes the typed text into the focused entry; false when it was refused.
  bool commit() {
    if (editing_ < 0 || s_.focused() != editing_ || !editor_) return true;
    FormSession::Outcome o = s_.type(static_cast<size_t>(editing_), editor_->text());
    if (o == FormSession::Outcome::Refused) {
      const RefusalKind kind = s_.last_refusal_kind();
      const bool date = kind == RefusalKind::NoSuchDate || kind == RefusalKind::NotADate;
      refuse(static_cast<size_t>(editing_), date ? date_reason(editor_->text()) : session_reason(kind));
      return false;
    }
    start_edit();
    return true;
  }

  // To the next (step 1) or previous (-1) Tab stop: a radio group is one,
  // entered on its chosen radio.
  void move_focus(int step) {
    int n = static_cast<int>(s_.size());
    int at = s_.focused();
    for (int k = 1; k <= n; ++k) {
      size_t j = static_cast<size_t>(((at < 0 ? (step > 0 ? -1 : 0) : at) + step * k + n * (k + 1)) % n);
      if (!s_.can_focus(j) || spacer(j) || (at >= 0 && s_.same_group(j, static_cast<size_t>(at)))) continue;
      s_.focus(s_.group_choice(j));
      break;
    }
    start_edit();
  }

  // A button without a caption: not shown (terminal_layout.h), no Tab stop.
  bool spacer(size_t i) const {
    return s_.form().controls[i].kind == ControlKind::Button && trimmed(caption_text(s_.shown_text(i))).empty();
  }

  // Inside a radio group: to the next or previous radio of it, round.
  void move_in_group(int step) {
    int n = static_cast<int>(s_.size());
    int at = s_.focused();
    for (int k = 1; k < n; ++k) {
      size_t j = static_cast<size_t>((at + step * k + n * k) % n);
      if (s_.same_group(j, static_cast<size_t>(at)) && s_.can_focus(j)) {
        s_.focus(j);
        return;
      }
    }
  }

  int entry_count() const {
    int n = 0;
    for (const Control& c : s_.form().controls) n += c.kind == ControlKind::Entry ? 1 : 0;
    return n;
  }

  void open_pick_list(size_t i) {
    const Control& c = s_.form().controls[i];
    std::string now = trimmed(s_.shown_text(i));
    int current = 1;
    for (size_t r = 0; r < c.items.size(); ++r)
      if (trimmed(c.items[r]) == now) current = static_cast<int>(r) + 1;
    int row = t_.run_list(caption_of(s_, i), c.items, current);
    if (row > 0) s_.pick(i, row);
    start_edit();
  }

  void handle(Key k) {
    if (k == kKeyClose) {
      // Closing takes what was typed, as leaving the field would; a text the
      // field refuses leaves its value as it was.
      commit();
      s_.close_box();
      return;
    }
    int f = s_.focused();
    const Control* fc = f >= 0 ? &s_.form().controls[static_cast<size_t>(f)] : nullptr;
    const ControlKind kind = fc ? fc->kind : ControlKind::Text;
    if (on_entry() && editor_) {
      if (is_char_key(k)) {
        EntryEditor::Refusal r = editor_->type(static_cast<char>(k));
        if (r != EntryEditor::Refusal::None) refuse(static_cast<size_t>(f), refusal_reason(r));
        return;
      }
      if (is_key_without_byte(k)) {
        refuse(static_cast<size_t>(f), without_byte_reason(code_point_of(k), editor_->cursor() + 1));
        return;
      }
      if (editor_->edit(k)) return;
      if (k == key_f(4) && s_.has_pick_list(static_cast<size_t>(f))) {
        open_pick_list(static_cast<size_t>(f));
        return;
      }
      const bool only_field = entry_count() == 1;
      if (k == kKeyTab || k == kKeyDown || (k == kKeyEnter && !only_field)) {
        if (commit()) move_focus(1);
        return;
      }
      if (k == kKeyBackTab || k == kKeyUp) {
        if (commit()) move_focus(-1);
        return;
      }
      // Esc ends the form like the close box (the text typed is taken when
      // the field takes it); Enter in a form's only field takes its text and
      // is the form's Enter; any other key waits for a value it takes.
      if (!commit() && k != kKeyEsc) return;
    } else if (kind == ControlKind::ListBox &&
               (k == kKeyUp || k == kKeyDown || k == kKeyPageUp || k == kKeyPageDown || k == kKeyHome ||
                k == kKeyEnd)) {
      int row = s_.shown_row(static_cast<size_t>(f));
      int n = static_cast<int>(fc->items.size());
      int step = k == kKeyUp         ? -1
                 : k == kKeyDown     ? 1
                 : k == kKeyPageUp   ? -8
                 : k == kKeyPageDown ? 8
                 : k == kKeyHome     ? -n
                                     : n;
      s_.type(static_cast<size_t>(f), std::to_string(std::clamp(row + step, n > 0 ? 1 : 0, n)));
      return;
    } else if (kind == ControlKind::TextArea && scroll_text(static_cast<size_t>(f), k)) {
      return;
    } else if (kind == ControlKind::Radio && in_radio_group(s_, static_cast<size_t>(f)) &&
               (k == kKeyUp || k == kKeyDown || k == kKeyLeft || k == kKeyRight)) {
      move_in_group(k == kKeyUp || k == kKeyLeft ? -1 : 1);
      return;
    } else if (k == kKeyTab || k == kKeyDown || k == kKeyRight) {
      move_focus(1);
      return;
    } else if (k == kKeyBackTab || k == kKeyUp || k == kKeyLeft) {
      move_focus(-1);
      return;
    } else if ((k == ' ' && (kind == ControlKind::Radio || kind == ControlKind::CheckBox)) ||
               ((k == ' ' || k == kKeyEnter) && kind == ControlKind::Button)) {
      // Space chooses; Enter chooses nothing but a button (elsewhere it is
      // the form's Enter, below).
      report(s_.click(static_cast<size_t>(f)));
      start_edit();
      return;
    }
    FormSession::Outcome o = s_.key(k);
    if (o == FormSession::Outcome::NotApplicable && is_ascii_alnum(k)) o = s_.key(key_alt(static_cast<char>(k)));
    if (o == FormSession::Outcome::NotApplicable) {
      for (size_t i = 0; i < s_.size(); ++i)
        if (s_.form().controls[i].kind == ControlKind::Entry && s_.form().controls[i].key == k && s_.has_pick_list(i) &&
            s_.can_focus(i)) {
          s_.focus(i);
          open_pick_list(i);
          return;
        }
    }
    report(o);
    // An action may have moved the focus or changed the value being edited.
    start_edit();
  }

  // A text view's keys, as its help tells them: the arrows and Enter move it
  // a line, PageUp and PageDown by the lines it shows, Home and End (and
  // Ctrl+PageUp, Ctrl+PageDown: the margins) go to the start and the end of
  // its lines; Shift+Up and Shift+Down select lines, Ctrl+Insert copies them
  // to the clipboard; false for other keys.
  bool scroll_text(size_t i, Key k) {
    if (k == kKeyShiftUp || k == kKeyShiftDown) return select_line(i, k == kKeyShiftUp ? -1 : 1);
    if (k == kKeyCtrlInsert) return copy_selection(i);
    selection_[i] = {};
    if (k == kKeyUp || k == kKeyDown || k == kKeyEnter)
      scroll_[i] += k == kKeyUp ? -1 : 1;
    else if (k == kKeyPageUp || k == kKeyPageDown)
      scroll_[i] += k == kKeyPageUp ? -page_[i] : page_[i];
    else if (k == kKeyLeft || k == kKeyRight)
      shift_[i] += k == kKeyLeft ? -8 : 8;
    else if (k == kKeyHome || k == kKeyEnd || k == kKeyCtrlPageUp || k == kKeyCtrlPageDown)
      shift_[i] = k == kKeyHome || k == kKeyCtrlPageUp ? 0 : 1 << 20;
    else
      return false;
    return true;
  }

  // Moves the selection's free end a line, from the first line shown when
  // nothing is selected; the view follows it.
  bool select_line(size_t i, int step) {
    Selection& sel = selection_[i];
    if (sel.anchor < 0) sel.anchor = sel.caret = scroll_[i];
    const int lines = static_cast<int>(text_lines(s_.shown_text(i)).size());
    sel.caret = std::clamp(sel.caret + step, 0, lines);
    if (sel.caret < scroll_[i]) scroll_[i] = sel.caret;
    if (sel.caret > scroll_[i] + page_[i]) scroll_[i] = sel.caret - page_[i];
    return true;
  }

  bool copy_selection(size_t i) {
    const Selection& sel = selection_[i];
    if (!sel.active()) return true;
    const std::vector<std::string> lines = text_lines(s_.shown_text(i));
    std::string text;
    for (int l = sel.first(); l < sel.end() && l < static_cast<int>(lines.size()); ++l)
      text += lines[static_cast<size_t>(l)] + "\n";
    if (!t_.copy_to_clipboard(text)) {
      status_ = "Ovaj terminal nema clipboard";
      t_.beep();
    }
    return true;
  }

  void report(FormSession::Outcome o) {
    if (o != FormSession::Outcome::Refused) return;
    const size_t i = s_.refused_control();
    status_ = "\"" + caption_of(s_, i) + "\": " + session_reason(s_.last_refusal_kind());
    marked_ = static_cast<int>(i);
    t_.beep();
  }

  TerminalFrontEnd& t_;
  FormSession& s_;
  std::vector<int> scroll_;  // text areas: the first line shown
  std::vector<int> shift_;   // and the first column
  std::vector<int> page_;    // and how many lines it shows
  // Lines selected in a text area: those between two line starts, the
  // anchor where the selection began and the caret it moves.
  struct Selection {
    int anchor = -1;
    int caret = -1;
    bool active() const { return anchor >= 0 && anchor != caret; }
    int first() const { return std::min(anchor, caret); }
    int end() const { return std::max(anchor, caret); }
    bool holds(int line) const { return active() && line >= first() && line < end(); }
  };
  std::vector<Selection> selection_;
  FormLayout layout_;        // as last painted
  int editing_ = -1;
  std::unique_ptr<EntryEditor> editor_;
  std::string status_;  // a refusal, shown until the next key
  int marked_ = -1;     // the control it concerns
};

void TerminalFrontEnd::drive(FormSession& session) {
  FormDriver driver(*this, session);
  driver.run();
}

}  // namespace ui
