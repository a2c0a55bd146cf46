// Forms on the terminal: where each control lands on the screen, how it is
// drawn, and how keys become the user's actions on the form session.
#include <algorithm>
#include <cmath>

#include "platform/ui/control_match.h"
#include "platform/ui/form_session.h"
#include "platform/ui/terminal_draw.h"
#include "platform/ui/terminal_front_end.h"
#include "platform/ui/terminal_keys.h"
#include "platform/ui/terminal_modal.h"
#include "runtime/cp1250.h"

namespace ui {

namespace {

struct Place {
  int row = 0, col = 0, width = 0, height = 1;
  bool visible = true;
};

int cells(double v) { return static_cast<int>(std::lround(v)); }

bool is_ascii_alnum(Key k) { return (k >= '0' && k <= '9') || (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z'); }

int text_width(std::string_view s) { return static_cast<int>(s.size()); }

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

}  // namespace

class FormDriver {
 public:
  FormDriver(TerminalFrontEnd& t, FormSession& s) : t_(t), s_(s), scroll_(s.size(), 0) {}

  void run() {
    Modal modal(t_);
    start_edit();
    while (!s_.ended()) {
      draw();
      Key k = read_key(t_.in_);
      t_.status_.clear();
      handle(k);
    }
  }

 private:
  std::vector<Place> layout(int& height, int& width) const {
    const Form& f = s_.form();
    std::vector<Place> places(s_.size());
    height = 1;
    width = text_width(f.title) + 6;
    int prev_row = -1, prev_end = 0;
    for (size_t i = 0; i < s_.size(); ++i) {
      const Control& c = f.controls[i];
      Place& p = places[i];
      double base_row = 0, base_col = 0;
      if (!c.parent.empty()) {
        int parent = find_control(f, c.parent);
        if (parent >= 0) {
          base_row = f.controls[static_cast<size_t>(parent)].pos.row;
          base_col = f.controls[static_cast<size_t>(parent)].pos.col;
        }
      }
      p.row = cells(base_row + c.pos.row);
      p.col = c.pos.col < 0 ? (p.row == prev_row ? prev_end : 0) : cells(base_col + c.pos.col);
      int w = cells(c.size.width), h = std::max(1, cells(c.size.height));
      switch (c.kind) {
        case ControlKind::Text:
          p.width = text_width(s_.shown_text(i));
          break;
        case ControlKind::GroupBox:
          p.width = w > 0 ? w : text_width(s_.shown_text(i)) + 4;
          p.height = std::max(2, h);
          break;
        case ControlKind::Entry:
          p.width = std::max(1, text_width(s_.shown_text(i))) + (s_.has_pick_list(i) ? 2 : 0);
          break;
        case ControlKind::Radio:
        case ControlKind::CheckBox:
          p.width = 4 + text_width(caption_text(s_.shown_text(i)));
          break;
        case ControlKind::Button:
          p.width = std::max(w, text_width(caption_text(s_.shown_text(i))) + 4);
          break;
        case ControlKind::ListBox: {
          int widest = 0;
          for (const std::string& r : c.items) widest = std::max(widest, text_width(r));
          p.width = w > 0 ? w : widest + 2;
          p.height = c.size.height > 0 ? h : std::clamp(static_cast<int>(c.items.size()), 1, 8);
          break;
        }
        case ControlKind::TextArea:
          p.width = w > 0 ? w : 40;
          p.height = c.size.height > 0 ? h : 10;
          break;
        case ControlKind::Bitmap:
          p.width = text_width(c.image) + 2;
          break;
        case ControlKind::HotKey:
          p.visible = false;
          break;
      }
      if (!p.visible) continue;
      prev_row = p.row;
      prev_end = p.col + p.width;
      height = std::max(height, p.row + p.height);
      width = std::max(width, p.col + p.width);
    }
    return places;
  }

  void draw() {
    int rows = 0, cols = 0;
    t_.screen_size(rows, cols);
    int h = 0, w = 0;
    std::vector<Place> places = layout(h, w);
    int fh = std::min(h + 2, rows - 1), fw = std::min(w + 2, cols);
    int top = std::max(0, (rows - 1 - fh) / 2), left = std::max(0, (cols - fw) / 2);
    const Form& f = s_.form();
    std::string out = "\x1b[0m\x1b[2J" + term::frame(top, left, fh, fw, f.title, term::kBold);
    int cursor_row = -1, cursor_col = -1;
    auto put = [&](int r, int c, std::string_view text, int width, const std::string& attr) {
      int row = top + 1 + r, col = left + 1 + c;
      if (row >= top + fh - 1 || col >= left + fw - 1) return;
      width = std::min(width, left + fw - 1 - col);
      out += term::at(row, col) + attr + term::fit(text, width) + term::kReset;
    };
    for (size_t i = 0; i < s_.size(); ++i) {
      const Control& c = f.controls[i];
      const Place& p = places[i];
      if (!p.visible) continue;
      bool focused = s_.focused() == static_cast<int>(i);
      bool locked = s_.is_protected(i);
      std::string attr = locked ? term::kDim : term::colour(s_.shown_colour(i));
      if (focused) attr += term::kReverse;
      switch (c.kind) {
        case ControlKind::Text:
          put(p.row, p.col, s_.shown_text(i), p.width, attr);
          break;
        case ControlKind::GroupBox: {
          int row = top + 1 + p.row, col = left + 1 + p.col;
          if (row + p.height <= top + fh && col + p.width <= left + fw)
            out += term::frame(row, col, p.height, p.width, s_.shown_text(i), attr.c_str());
          break;
        }
        case ControlKind::Entry: {
          std::string text = s_.shown_text(i);
          if (focused && editing_ == static_cast<int>(i)) {
            text = buffer_;
            cursor_row = top + 1 + p.row;
            cursor_col = left + 1 + p.col + std::min(cursor_, p.width - 1);
          }
          int field = p.width - (s_.has_pick_list(i) ? 2 : 0);
          put(p.row, p.col, text, field, attr + (focused ? "" : "\x1b[4m"));
          if (s_.has_pick_list(i)) out += term::at(top + 1 + p.row, left + 1 + p.col + field) + " ▼";
          break;
        }
        case ControlKind::Radio:
        case ControlKind::CheckBox: {
          bool on = s_.shown_on(i);
          std::string mark = c.kind == ControlKind::Radio ? (on ? "(*) " : "( ) ") : (on ? "[x] " : "[ ] ");
          put(p.row, p.col, mark + caption_text(s_.shown_text(i)), p.width, attr);
          break;
        }
        case ControlKind::Button: {
          std::string cap = caption_text(s_.shown_text(i));
          int pad = std::max(0, (p.width - text_width(cap) - 4) / 2);
          put(p.row, p.col, std::string(static_cast<size_t>(pad), ' ') + "[ " + cap + " ]", p.width, attr);
          break;
        }
        case ControlKind::ListBox: {
          int current = s_.shown_row(i);
          int first = std::clamp(current - p.height, 0, std::max(0, static_cast<int>(c.items.size()) - p.height));
          for (int r = 0; r < p.height && first + r < static_cast<int>(c.items.size()); ++r) {
            bool here = first + r + 1 == current;
            put(p.row + r, p.col, c.items[static_cast<size_t>(first + r)], p.width,
                here ? std::string(focused ? term::kReverse : term::kBold) : std::string());
          }
          break;
        }
        case ControlKind::TextArea: {
          std::vector<std::string> lines = text_lines(s_.shown_text(i));
          int first = std::clamp(scroll_[i], 0, std::max(0, static_cast<int>(lines.size()) - p.height));
          scroll_[i] = first;
          for (int r = 0; r < p.height && first + r < static_cast<int>(lines.size()); ++r)
            put(p.row + r, p.col, lines[static_cast<size_t>(first + r)], p.width, focused ? term::kBold : "");
          break;
        }
        case ControlKind::Bitmap:
          put(p.row, p.col, "[" + c.image + "]", p.width, term::kDim);
          break;
        case ControlKind::HotKey:
          break;
      }
    }
    std::string hint = t_.status_.empty()
                           ? "Tab/strelice: polja  Enter: izbor  Esc  Ctrl+Q: zatvori"_w
                           : t_.status_;
    out += term::at(rows - 1, 0) + (t_.status_.empty() ? term::kDim : term::kRed) + term::fit(hint, cols - 1) +
           term::kReset;
    if (cursor_row >= 0) out += term::at(cursor_row, cursor_col) + "\x1b[?25h";
    else out += "\x1b[?25l";
    t_.emit(out);
  }

  bool on_entry() const {
    int f = s_.focused();
    return f >= 0 && s_.form().controls[static_cast<size_t>(f)].kind == ControlKind::Entry;
  }

  void start_edit() {
    editing_ = -1;
    if (!on_entry()) return;
    editing_ = s_.focused();
    std::string text = s_.shown_text(static_cast<size_t>(editing_));
    size_t a = text.find_first_not_of(' ');
    size_t b = text.find_last_not_of(' ');
    buffer_ = a == std::string::npos ? "" : text.substr(a, b - a + 1);
    cursor_ = static_cast<int>(buffer_.size());
  }

  // Takes the typed text into the focused entry; false when it was refused.
  bool commit() {
    if (editing_ < 0 || s_.focused() != editing_) return true;
    FormSession::Outcome o = s_.type(static_cast<size_t>(editing_), buffer_);
    if (o == FormSession::Outcome::Refused) {
      t_.status_ = s_.last_refusal();
      t_.emit("\a");
      return false;
    }
    start_edit();
    return true;
  }

  void move_focus(int step) {
    int n = static_cast<int>(s_.size());
    int at = s_.focused();
    for (int k = 1; k <= n; ++k) {
      int j = ((at < 0 ? (step > 0 ? -1 : 0) : at) + step * k + n * (k + 1)) % n;
      if (s_.can_focus(static_cast<size_t>(j))) {
        s_.focus(static_cast<size_t>(j));
        break;
      }
    }
    start_edit();
  }

  void edit(Key k) {
    if (k == kKeyBackspace) {
      if (cursor_ > 0) buffer_.erase(static_cast<size_t>(--cursor_), 1);
    } else if (k == kKeyDelete) {
      if (cursor_ < static_cast<int>(buffer_.size())) buffer_.erase(static_cast<size_t>(cursor_), 1);
    } else if (k == kKeyLeft) {
      cursor_ = std::max(0, cursor_ - 1);
    } else if (k == kKeyRight) {
      cursor_ = std::min(static_cast<int>(buffer_.size()), cursor_ + 1);
    } else if (k == kKeyHome) {
      cursor_ = 0;
    } else if (k == kKeyEnd) {
      cursor_ = static_cast<int>(buffer_.size());
    } else {
      buffer_.insert(static_cast<size_t>(cursor_++), 1, static_cast<char>(k));
    }
  }

  void open_pick_list(size_t i) {
    const Control& c = s_.form().controls[i];
    int row = t_.run_list(caption_text(control_caption(c)), c.items, 1);
    if (row > 0) s_.pick(i, row);
    start_edit();
  }

  void handle(Key k) {
    if (k == kKeyEof || k == kKeyClose) {
      s_.close_box();
      return;
    }
    int f = s_.focused();
    const Control* fc = f >= 0 ? &s_.form().controls[static_cast<size_t>(f)] : nullptr;
    if (on_entry()) {
      if (is_char_key(k) || k == kKeyBackspace || k == kKeyDelete || k == kKeyLeft || k == kKeyRight ||
          k == kKeyHome || k == kKeyEnd) {
        edit(k);
        return;
      }
      if (k == key_f(4) && s_.has_pick_list(static_cast<size_t>(f))) {
        open_pick_list(static_cast<size_t>(f));
        return;
      }
      if (k == kKeyTab || k == kKeyDown || k == kKeyEnter) {
        if (commit()) move_focus(1);
        return;
      }
      if (k == kKeyBackTab || k == kKeyUp) {
        if (commit()) move_focus(-1);
        return;
      }
      if (k != kKeyEsc && !commit()) return;
    } else if (fc && fc->kind == ControlKind::ListBox &&
               (k == kKeyUp || k == kKeyDown || k == kKeyPageUp || k == kKeyPageDown || k == kKeyHome || k == kKeyEnd)) {
      int row = s_.shown_row(static_cast<size_t>(f));
      int n = static_cast<int>(fc->items.size());
      int step = k == kKeyUp ? -1 : k == kKeyDown ? 1 : k == kKeyPageUp ? -8 : k == kKeyPageDown ? 8 : k == kKeyHome ? -n : n;
      s_.type(static_cast<size_t>(f), std::to_string(std::clamp(row + step, n > 0 ? 1 : 0, n)));
      return;
    } else if (fc && fc->kind == ControlKind::TextArea &&
               (k == kKeyUp || k == kKeyDown || k == kKeyPageUp || k == kKeyPageDown)) {
      scroll_[static_cast<size_t>(f)] += k == kKeyUp ? -1 : k == kKeyDown ? 1 : k == kKeyPageUp ? -10 : 10;
      return;
    } else if (k == kKeyTab || k == kKeyDown || k == kKeyRight) {
      move_focus(1);
      return;
    } else if (k == kKeyBackTab || k == kKeyUp || k == kKeyLeft) {
      move_focus(-1);
      return;
    } else if (fc && (k == ' ' || k == kKeyEnter) &&
               (fc->kind == ControlKind::Button || fc->kind == ControlKind::Radio ||
                fc->kind == ControlKind::CheckBox)) {
      s_.click(static_cast<size_t>(f));
      after_action();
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
    if (o == FormSession::Outcome::Refused) {
      t_.status_ = s_.last_refusal();
      t_.emit("\a");
    }
    after_action();
  }

  // An action may have moved the focus or changed the value being edited.
  void after_action() { start_edit(); }

  TerminalFrontEnd& t_;
  FormSession& s_;
  std::vector<int> scroll_;
  int editing_ = -1;
  std::string buffer_;
  int cursor_ = 0;
};

void TerminalFrontEnd::drive(FormSession& session) {
  FormDriver driver(*this, session);
  driver.run();
}

}  // namespace ui
