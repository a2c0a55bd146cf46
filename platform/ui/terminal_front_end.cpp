#include "platform/ui/terminal_front_end.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ui/control_match.h"
#include "platform/ui/terminal_draw.h"
#include "platform/ui/terminal_keys.h"
#include "platform/ui/terminal_modal.h"
#include "runtime/cp1250.h"

namespace ui {

Modal::Modal(TerminalFrontEnd& t) : t_(t), raw_(t.in_) { t_.enter_screen(); }

Modal::~Modal() { t_.leave_screen(); }

namespace {

int width_of(std::string_view s) { return static_cast<int>(s.size()); }

const char* title_attr(BoxKind kind) {
  return (kind == BoxKind::Error || kind == BoxKind::Network) ? term::kRed : term::kBold;
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {}

TerminalFrontEnd::~TerminalFrontEnd() {
  if (depth_ > 0) {
    depth_ = 1;
    leave_screen();
  }
}

void TerminalFrontEnd::emit(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void TerminalFrontEnd::screen_size(int& rows, int& cols) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 24;
    cols = 80;
  }
}

void TerminalFrontEnd::enter_screen() {
  if (depth_++ == 0) emit("\x1b[?1049h\x1b[?25l");
}

void TerminalFrontEnd::leave_screen() {
  if (depth_ > 0 && --depth_ == 0) emit("\x1b[0m\x1b[2J\x1b[?25h\x1b[?1049l");
}

int TerminalFrontEnd::run_box(const Box& box, const std::vector<std::string>& buttons, bool esc_closes, int first) {
  Modal modal(*this);
  int chosen = std::clamp(first, 0, std::max(0, static_cast<int>(buttons.size()) - 1));
  int scroll = 0;
  while (true) {
    int rows = 0, cols = 0;
    screen_size(rows, cols);
    int text_w = width_of(box.title) + 6;
    for (const std::string& l : box.lines) text_w = std::max(text_w, width_of(l));
    int buttons_w = 0;
    for (const std::string& b : buttons) buttons_w += width_of(caption_text(b)) + 5;
    int w = std::min(std::max(text_w, buttons_w) + 4, cols);
    int visible = std::min(static_cast<int>(box.lines.size()), std::max(1, rows - 6));
    int h = visible + 4;
    int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
    int max_scroll = static_cast<int>(box.lines.size()) - visible;
    scroll = std::clamp(scroll, 0, std::max(0, max_scroll));

    std::string out = "\x1b[0m\x1b[2J";
    out += term::frame(top, left, h, w, box.title, title_attr(box.kind));
    for (int i = 0; i < visible; ++i)
      out += term::at(top + 1 + i, left + 2) + term::fit(box.lines[static_cast<size_t>(scroll + i)], w - 4);
    int col = left + std::max(2, (w - buttons_w) / 2);
    for (size_t b = 0; b < buttons.size(); ++b) {
      std::string cap = caption_text(buttons[b]);
      out += term::at(top + h - 2, col) + (static_cast<int>(b) == chosen ? term::kReverse : "") + "[ " +
             rt::cp1250_to_utf8(cap) + " ]" + term::kReset;
      col += width_of(cap) + 5;
    }
    if (max_scroll > 0) out += term::at(top + h - 1, left + 2) + "↑↓";
    emit(out);

    Key k = read_key(in_);
    if (k == kKeyEof || k == kKeyClose) return -1;
    if (k == kKeyEsc) {
      if (esc_closes) return -1;
      continue;
    }
    if (k == kKeyEnter || k == ' ') return chosen;
    if (k == kKeyLeft || k == kKeyBackTab) chosen = std::max(0, chosen - 1);
    else if (k == kKeyRight || k == kKeyTab) chosen = std::min(static_cast<int>(buttons.size()) - 1, chosen + 1);
    else if (k == kKeyUp) --scroll;
    else if (k == kKeyDown) ++scroll;
    else if (k == kKeyPageUp) scroll -= visible;
    else if (k == kKeyPageDown) scroll += visible;
    else if (k >= '1' && k <= '9' && buttons.size() > 1 && static_cast<size_t>(k - '0') <= buttons.size())
      return k - '1';
    else
      for (size_t b = 0; b < buttons.size(); ++b) {
        Key acc = caption_accelerator(buttons[b]);
        if (acc != kKeyNone && (k == acc || (is_char_key(k) && key_alt(static_cast<char>(k)) == acc)))
          return static_cast<int>(b);
      }
  }
}

void TerminalFrontEnd::message(const Box& box) { run_box(box, {"OK"}, true, 0); }

bool TerminalFrontEnd::question(const Box& box) {
  return run_box(box, {"&Da", "&Ne"}, true, 0) == 0;
}

int TerminalFrontEnd::choose(const Box& box) {
  std::vector<std::string> buttons = box.buttons.empty() ? std::vector<std::string>{"OK"} : box.buttons;
  return run_box(box, buttons, true, 0) + 1;
}

std::optional<std::string> TerminalFrontEnd::run_prompt(const Prompt& prompt, bool secret) {
  Modal modal(*this);
  std::string text = secret ? "" : prompt.initial;
  while (true) {
    int rows = 0, cols = 0;
    screen_size(rows, cols);
    int field = prompt.width > 0 ? static_cast<int>(prompt.width) : 30;
    int w = std::min(cols, std::max({field, width_of(prompt.label), width_of(prompt.title) + 6}) + 4);
    field = std::min(field, w - 4);
    int h = 5;
    int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
    std::string shown = secret ? std::string(text.size(), '*') : text;
    if (width_of(shown) > field) shown = shown.substr(shown.size() - static_cast<size_t>(field));
    std::string out = "\x1b[0m\x1b[2J" + term::frame(top, left, h, w, prompt.title, term::kBold);
    out += term::at(top + 1, left + 2) + term::fit(prompt.label, w - 4);
    out += term::at(top + 2, left + 2) + term::kReverse + term::fit(shown, field) + term::kReset;
    out += term::at(top + 3, left + 2) + term::kDim + "Enter: potvrda  Esc: odustani" + term::kReset;
    out += term::at(top + 2, left + 2 + width_of(shown)) + "\x1b[?25h";
    emit(out);
    Key k = read_key(in_);
    emit("\x1b[?25l");
    if (k == kKeyEof || k == kKeyClose || k == kKeyEsc) return std::nullopt;
    if (k == kKeyEnter) return text;
    if (k == kKeyBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (is_char_key(k) && (prompt.width == 0 || text.size() < prompt.width)) {
      text += static_cast<char>(k);
    }
  }
}

std::optional<std::string> TerminalFrontEnd::ask_text(const Prompt& prompt) { return run_prompt(prompt, false); }

std::optional<std::string> TerminalFrontEnd::ask_secret(const Prompt& prompt) { return run_prompt(prompt, true); }

int TerminalFrontEnd::run_list(std::string_view title, const std::vector<std::string>& rows, int current) {
  Modal modal(*this);
  int pos = std::clamp(current, 1, std::max(1, static_cast<int>(rows.size())));
  while (true) {
    int srows = 0, scols = 0;
    screen_size(srows, scols);
    int w = width_of(title) + 6;
    for (const std::string& r : rows) w = std::max(w, width_of(r) + 4);
    w = std::min(w, scols);
    int visible = std::min(static_cast<int>(rows.size()), std::max(1, srows - 4));
    int h = visible + 2;
    int top = std::max(0, (srows - h) / 2), left = std::max(0, (scols - w) / 2);
    int first = std::clamp(pos - visible, 0, std::max(0, static_cast<int>(rows.size()) - visible));
    std::string out = term::frame(top, left, h, w, title, term::kBold);
    for (int i = 0; i < visible; ++i) {
      int row = first + i + 1;
      out += term::at(top + 1 + i, left + 1) + (row == pos ? term::kReverse : "") + " " +
             term::fit(rows[static_cast<size_t>(row - 1)], w - 3) + term::kReset;
    }
    emit(out);
    Key k = read_key(in_);
    if (k == kKeyEof || k == kKeyClose || k == kKeyEsc) return 0;
    if (k == kKeyEnter || k == ' ') return rows.empty() ? 0 : pos;
    if (k == kKeyUp) pos = std::max(1, pos - 1);
    else if (k == kKeyDown) pos = std::min(static_cast<int>(rows.size()), pos + 1);
    else if (k == kKeyHome) pos = 1;
    else if (k == kKeyEnd) pos = static_cast<int>(rows.size());
  }
}

void TerminalFrontEnd::tone(double, double) { emit("\a"); }

void TerminalFrontEnd::flush_keyboard() { drop_typeahead(in_); }

void TerminalFrontEnd::wait_notice(std::string_view text) {
  if (!notice_) {
    notice_ = true;
    enter_screen();
  }
  int rows = 0, cols = 0;
  screen_size(rows, cols);
  std::string line = "Sačekajte..."_w;
  if (!text.empty()) line += " " + std::string(text);
  int w = std::min(cols, width_of(line) + 4);
  int top = std::max(0, rows / 2 - 1), left = std::max(0, (cols - w) / 2);
  emit(term::frame(top, left, 3, w, "") + term::at(top + 1, left + 2) + term::fit(line, w - 4));
}

void TerminalFrontEnd::wait_notice_end() {
  if (!notice_) return;
  notice_ = false;
  leave_screen();
}

void TerminalFrontEnd::progress_start(std::string_view title, int steps) {
  progress_title_ = std::string(title);
  progress_steps_ = std::max(1, steps);
  progress_done_ = 0;
  wait_notice(title);
}

void TerminalFrontEnd::progress_step(std::string_view text) {
  ++progress_done_;
  int rows = 0, cols = 0;
  screen_size(rows, cols);
  int w = std::min(cols, 44);
  int top = std::max(0, rows / 2 + 2), left = std::max(0, (cols - w) / 2);
  int filled = std::min(w - 4, (w - 4) * progress_done_ / progress_steps_);
  std::string bar;
  for (int i = 0; i < w - 4; ++i) bar += i < filled ? "█" : "░";
  emit(term::frame(top, left, 4, w, progress_title_) + term::at(top + 1, left + 2) + bar + term::at(top + 2, left + 2) +
       term::fit(text, w - 4));
}

void TerminalFrontEnd::progress_end() { wait_notice_end(); }

void TerminalFrontEnd::window_title(std::string_view title) {
  emit("\x1b]0;" + rt::cp1250_to_utf8(title) + "\x07");
}

}  // namespace ui
