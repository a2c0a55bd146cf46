/*
 * Draws modal message boxes, questions, button choices, prompts, scrolling lists, and a wait
 * notice with an optional progress bar on a character canvas. Each modal call takes a Hold, which
 * opens the screen on the first nesting and closes it on the last. Each call then loops: repaint
 * the backdrop, draw its own frame over it, show it, and act on one key. The backdrop is a blank
 * canvas sized to the screen, then the Layer paint functions in push order, then the notice if one
 * is active. Running out of input ends the program from read_key.
 */
#include "platform/ui/terminal_front_end.h"

#include <algorithm>

#include "platform/ui/control_match.h"
#include "platform/ui/prompt_form.h"
#include "platform/ui/terminal_keys.h"
#include "platform/ui/terminal_layout.h"
#include "runtime/cp1250.h"
#include "runtime/program_end.h"

namespace ui {

namespace {

// Width is the byte count, one column per byte.
int width_of(std::string_view s) { return static_cast<int>(s.size()); }

// Error and Network boxes get the alert attribute on their title; all other kinds get bold.
uint8_t title_attr(BoxKind kind) { return (kind == BoxKind::Error || kind == BoxKind::Network) ? kAlert : kBold; }

// A box without a title of its own is titled by its kind.
std::string title_of(const Box& box) {
  if (!box.title.empty()) return box.title;
  switch (box.kind) {
    case BoxKind::Error:
      return "GREŠKA"_w;
    case BoxKind::Network:
      return "MREŽA"_w;
    case BoxKind::Question:
      return "PITANJE";
    case BoxKind::Buttons:
      return "IZBOR";
    // Info and Read fall through to the generic title below.
    case BoxKind::Info:
    case BoxKind::Read:
      break;
  }
  return "PORUKA";
}

// The box's lines, each broken at blanks to the room there is. A line that
// starts with blanks (a help text's indented list) keeps them on every piece.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, int room) {
  std::vector<std::string> out;
  for (const std::string& given : lines) {
    // Tabs are expanded before measuring, so the width check counts columns and not tab
    // characters.
    const std::string l = tabs_expanded(given);
    if (width_of(l) <= room) {
      out.push_back(l);
      continue;
    }
    const size_t text = l.find_first_not_of(' ');
    // An all-blank line has no indent. The indent is capped at half the room, so a line with 30
    // leading blanks and a room of 40 keeps only 20 of them on each piece.
    const std::string indent = text == std::string::npos ? "" : l.substr(0, std::min<size_t>(text, room / 2));
    for (std::string& piece : wrap_text(l, room - width_of(indent))) out.push_back(indent + piece);
  }
  return out;
}

}  // namespace

TerminalFrontEnd::Hold::Hold(TerminalFrontEnd& t) : t_(t) { t_.enter_screen(); }

TerminalFrontEnd::Hold::~Hold() { t_.leave_screen(); }

// The destructor pops the last pushed painter, so Layers must end in reverse order of creation, as
// nested scopes do.
TerminalFrontEnd::Layer::Layer(TerminalFrontEnd& t, std::function<void(Canvas&)> paint) : t_(t) {
  t_.layers_.push_back(std::move(paint));
}

TerminalFrontEnd::Layer::~Layer() { t_.layers_.pop_back(); }

TerminalFrontEnd::TerminalFrontEnd(int in_fd, int out_fd) : screen_(open_terminal_screen(in_fd, out_fd)) {}

TerminalFrontEnd::~TerminalFrontEnd() { screen_->close(); }

void TerminalFrontEnd::enter_screen() {
  // depth_ counts nested holds; only the outermost one opens the screen.
  if (depth_++ == 0) screen_->open();
}

void TerminalFrontEnd::leave_screen() {
  // An unmatched leave does nothing rather than driving depth_ negative.
  if (depth_ == 0) return;
  // What was under the box, list or form that ends is shown again, so that
  // nothing of it stays behind while the program works on.
  if (--depth_ == 0)
    screen_->close();
  else
    show(backdrop());
}

Key TerminalFrontEnd::read_key() {
  Key k = screen_->key();
  // End of input cannot be answered by any box, so the screen is closed and the program ends
  // instead of returning.
  if (k == kKeyEof) hang_up();
  return k;
}

void TerminalFrontEnd::hang_up() {
  screen_->close();
  rt::end_program();
}

Canvas TerminalFrontEnd::blank() const {
  int rows = 0, cols = 0;
  // The size is read on every paint, so a resized terminal is picked up on the next key.
  screen_->size(rows, cols);
  return Canvas(rows, cols);
}

Canvas TerminalFrontEnd::backdrop() const {
  Canvas c = blank();
  for (const auto& paint : layers_) paint(c);
  // The notice is painted last, so it stays on top of every layer.
  if (notice_) paint_notice(c);
  return c;
}

void TerminalFrontEnd::show(const Canvas& canvas, int cursor_row, int cursor_col) {
  screen_->show(canvas, cursor_row, cursor_col);
}

// Returns the chosen button index, or -1 when the box is closed, or when Esc is pressed and
// esc_closes is set.
int TerminalFrontEnd::run_box(const Box& box, const std::vector<std::string>& buttons, bool esc_closes, int first) {
  Hold hold(*this);
  const std::string title = title_of(box);
  int chosen = std::clamp(first, 0, std::max(0, static_cast<int>(buttons.size()) - 1));
  int scroll = 0;
  while (true) {
    Canvas c = backdrop();
    int rows = c.rows(), cols = c.cols();
    // Lines are wrapped to at least 10 columns even on a very narrow screen; cols - 4 leaves room
    // for the border and one blank on each side.
    const std::vector<std::string> lines = wrapped(box.lines, std::max(10, cols - 4));
    int text_w = width_of(title) + 6;
    for (const std::string& l : lines) text_w = std::max(text_w, width_of(l));
    int buttons_w = 0;
    // Each button is drawn as "[ caption ]" plus a gap, which is the caption plus 5 columns.
    for (const std::string& b : buttons) buttons_w += width_of(caption_text(b)) + 5;
    int w = std::min(std::max(text_w, buttons_w) + 4, cols);
    int visible = std::min(static_cast<int>(lines.size()), std::max(1, rows - 6));
    // The four extra rows are the top border, a gap, the button row and the bottom border.
    int h = visible + 4;
    const auto [top, left] = centred(rows, cols, h, w);
    int max_scroll = static_cast<int>(lines.size()) - visible;
    // Scroll keys change scroll without bounds; it is pulled back here on each pass. For example,
    // 30 lines with 18 visible allow scroll values from 0 to 12.
    scroll = std::clamp(scroll, 0, std::max(0, max_scroll));

    c.frame(top, left, h, w, title, title_attr(box.kind));
    for (int i = 0; i < visible && scroll + i < static_cast<int>(lines.size()); ++i)
      c.text(top + 1 + i, left + 2, lines[static_cast<size_t>(scroll + i)], w - 4);
    int col = left + std::max(2, (w - buttons_w) / 2);
    for (size_t b = 0; b < buttons.size(); ++b) {
      std::string cap = "[ " + caption_text(buttons[b]) + " ]";
      c.text(top + h - 2, col, cap, width_of(cap), static_cast<int>(b) == chosen ? kReverse : kPlain);
      col += width_of(cap) + 1;
    }
    // The hint is written on the bottom border only when some lines do not fit.
    if (max_scroll > 0) c.text(top + h - 1, left + 2, " PgUp/PgDn ", 11);
    show(c);

    Key k = read_key();
    if (k == kKeyClose) return -1;
    if (k == kKeyEsc) {
      // With esc_closes off, Esc only redraws.
      if (esc_closes) return -1;
      continue;
    }
    if (k == kKeyEnter || k == ' ') return chosen;
    if (k == kKeyLeft || k == kKeyBackTab)
      chosen = std::max(0, chosen - 1);
    else if (k == kKeyRight || k == kKeyTab)
      chosen = std::min(static_cast<int>(buttons.size()) - 1, chosen + 1);
    else if (k == kKeyUp)
      --scroll;
    else if (k == kKeyDown)
      ++scroll;
    else if (k == kKeyPageUp)
      scroll -= visible;
    else if (k == kKeyPageDown)
      scroll += visible;
    else if (k >= '1' && k <= '9' && buttons.size() > 1 && static_cast<size_t>(k - '0') <= buttons.size())
      return k - '1';
    else
      for (size_t b = 0; b < buttons.size(); ++b) {
        Key acc = caption_accelerator(buttons[b]);
        // A key matches an accelerator either as it stands or as the Alt form of an ASCII
        // character.
        if (acc != kKeyNone && (k == acc || (is_char_key(k) && k < 128 && key_alt(static_cast<char>(k)) == acc)))
          return static_cast<int>(b);
      }
  }
}

void TerminalFrontEnd::message(const Box& box) { run_box(box, {"OK"}, true, 0); }

// Only the first button counts as yes; Esc or closing returns -1, which counts as no.
bool TerminalFrontEnd::question(const Box& box) { return run_box(box, {"&Da", "&Ne"}, true, 0) == 0; }

int TerminalFrontEnd::choose(const Box& box) {
  std::vector<std::string> buttons = box.buttons.empty() ? std::vector<std::string>{"OK"} : box.buttons;
  // The result is 1-based, so Esc or closing gives 0. A box without buttons gets a single OK.
  return run_box(box, buttons, true, 0) + 1;
}

std::optional<std::string> TerminalFrontEnd::run_prompt(const Prompt& prompt, bool secret) {
  PromptForm p(prompt, secret);
  return p.answer(run_form(p.form()));
}

std::optional<std::string> TerminalFrontEnd::ask_text(const Prompt& prompt) { return run_prompt(prompt, false); }

std::optional<std::string> TerminalFrontEnd::ask_secret(const Prompt& prompt) { return run_prompt(prompt, true); }

// Positions are 1-based. Returns 0 on Esc, on closing, or when the list is empty.
int TerminalFrontEnd::run_list(std::string_view title, const std::vector<std::string>& rows, int current) {
  Hold hold(*this);
  const int n = static_cast<int>(rows.size());
  int pos = std::clamp(current, 1, std::max(1, n));
  int first = 0;
  while (true) {
    Canvas c = backdrop();
    int w = width_of(title) + 6;
    for (const std::string& r : rows) w = std::max(w, width_of(r) + 4);
    w = std::min(w, c.cols());
    int visible = std::min(n, std::max(1, c.rows() - 4));
    int h = visible + 2;
    const auto [top, left] = centred(c.rows(), c.cols(), h, w);
    // Keeps pos on screen with the least movement. With 10 visible rows and pos 15, a first of 0
    // becomes 5, so row 15 is the last one shown.
    first = std::clamp(first, std::max(0, pos - visible), std::max(0, pos - 1));
    c.frame(top, left, h, w, title, kBold);
    for (int i = 0; i < visible && first + i < n; ++i) {
      int row = first + i + 1;
      c.text(top + 1 + i, left + 1, " " + rows[static_cast<size_t>(row - 1)], w - 2, row == pos ? kReverse : kPlain);
    }
    show(c);
    Key k = read_key();
    if (k == kKeyClose || k == kKeyEsc) return 0;
    if (k == kKeyEnter || k == ' ') return n == 0 ? 0 : pos;
    if (k == kKeyUp)
      pos = std::max(1, pos - 1);
    else if (k == kKeyDown)
      pos = std::min(n, pos + 1);
    else if (k == kKeyPageUp)
      pos = std::max(1, pos - visible);
    else if (k == kKeyPageDown)
      pos = std::min(n, pos + visible);
    else if (k == kKeyHome)
      pos = 1;
    else if (k == kKeyEnd)
      pos = n;
  }
}

// Frequency and duration are ignored; the terminal can only beep.
void TerminalFrontEnd::tone(double, double) { screen_->beep(); }

void TerminalFrontEnd::flush_keyboard() { screen_->drop_typeahead(); }

void TerminalFrontEnd::paint_notice(Canvas& c) const {
  std::string line = "Sačekajte..."_w;
  if (!notice_text_.empty()) line += " " + notice_text_;
  // When progress is shown, the box is at least 40 columns wide so the bar has room.
  int w = std::min(c.cols(), std::max(width_of(line), progress_steps_ > 0 ? 40 : 0) + 4);
  int h = progress_steps_ > 0 ? 5 : 3;
  const auto [top, left] = centred(c.rows(), c.cols(), h, w);
  c.frame(top, left, h, w, progress_title_, kBold);
  c.text(top + 1, left + 2, line, w - 4);
  if (progress_steps_ > 0) {
    // The bar fills in proportion to the steps done. With 40 columns and 3 of 8 steps, 15 columns
    // are filled. The min keeps extra steps from overflowing the box.
    int filled = std::min(w - 4, (w - 4) * progress_done_ / progress_steps_);
    c.text(top + 2, left + 2, std::string(static_cast<size_t>(filled), '#'), filled, kReverse);
    c.text(top + 3, left + 2, progress_text_, w - 4);
  }
}

void TerminalFrontEnd::wait_notice(std::string_view text) {
  // Only the first notice takes a hold on the screen; later calls just change the text.
  // wait_notice_end releases that hold.
  if (!notice_) {
    notice_ = true;
    enter_screen();
  }
  notice_text_ = std::string(text);
  show(backdrop());
}

void TerminalFrontEnd::wait_notice_end() {
  if (!notice_) return;
  notice_ = false;
  // Progress is reset so that a later plain notice shows no bar.
  progress_steps_ = 0;
  progress_title_.clear();
  leave_screen();
}

void TerminalFrontEnd::progress_start(std::string_view title, int steps) {
  progress_title_ = std::string(title);
  // Keeping steps at one or more avoids dividing by zero in paint_notice and makes the bar appear.
  progress_steps_ = std::max(1, steps);
  progress_done_ = 0;
  progress_text_.clear();
  wait_notice("");
}

void TerminalFrontEnd::progress_step(std::string_view text) {
  ++progress_done_;
  progress_text_ = std::string(text);
  // Steps are counted even without an active notice, but the screen is repainted only while one is
  // shown.
  if (notice_) show(backdrop());
}

void TerminalFrontEnd::progress_end() { wait_notice_end(); }

}  // namespace ui
