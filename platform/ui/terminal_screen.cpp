#include "platform/ui/terminal_screen.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>

#include "platform/ui/combining.h"
#include "platform/ui/terminal_keys.h"
#include "runtime/cp1250.h"

namespace ui {

namespace {

constexpr int kSignalCount = 4;

// What a signal handler needs to put the terminal back, prepared while the
// terminal opens: the handler may only write bytes and set modes.
struct Restore {
  volatile sig_atomic_t active = 0;  // the program's screen is up
  volatile sig_atomic_t quiet = 0;   // the terminal's echo is off
  int in = -1;
  int out = -1;
  termios shell{};
  char bytes[256] = {};
  size_t length = 0;
  struct sigaction previous[kSignalCount] = {};
};
Restore g_restore;
constexpr int kSignals[kSignalCount] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void put_back_terminal() {
  const bool screen = g_restore.active;
  if (!screen && !g_restore.quiet) return;
  g_restore.active = 0;
  g_restore.quiet = 0;
  size_t done = 0;
  while (screen && done < g_restore.length) {
    ssize_t n = ::write(g_restore.out, g_restore.bytes + done, g_restore.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::tcsetattr(g_restore.in, TCSADRAIN, &g_restore.shell);
}

void on_signal(int sig) {
  int saved_errno = errno;
  put_back_terminal();
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == sig) ::sigaction(sig, &g_restore.previous[i], nullptr);
  errno = saved_errno;
  ::raise(sig);
}

void add_capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(s);
  if (g_restore.length + n >= sizeof g_restore.bytes) return;
  std::memcpy(g_restore.bytes + g_restore.length, s, n);
  g_restore.length += n;
}

bool has_capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s != nullptr && s != reinterpret_cast<char*>(-1) && *s != '\0';
}

Key function_key(int code) {
  switch (code) {
    case KEY_UP:
      return kKeyUp;
    case KEY_DOWN:
      return kKeyDown;
    case KEY_LEFT:
      return kKeyLeft;
    case KEY_RIGHT:
      return kKeyRight;
    case KEY_HOME:
      return kKeyHome;
    case KEY_END:
      return kKeyEnd;
    case KEY_DC:
      return kKeyDelete;
    case KEY_IC:
      return kKeyInsert;
    case KEY_SR:
      return kKeyShiftUp;
    case KEY_SF:
      return kKeyShiftDown;
    case KEY_PPAGE:
      return kKeyPageUp;
    case KEY_NPAGE:
      return kKeyPageDown;
    case KEY_BTAB:
      return kKeyBackTab;
    case KEY_BACKSPACE:
      return kKeyBackspace;
    case KEY_ENTER:
      return kKeyEnter;
    case KEY_RESIZE:
      return kKeyResize;
    case KEY_F(36):
      return kKeyCtrlF12;  // xterm: Ctrl adds 24 to F12
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(12)) return key_f(code - KEY_F(0));
  return kKeyNone;
}

// The key code curses gives an extended key the terminal type names
// ("kPRV5"); 0 when the type names none.
int extended_key(const char* name) {
  const char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) return 0;
  const int code = key_defined(sequence);
  return code > 0 ? code : 0;
}

wchar_t frame_char(Line l, bool utf8) {
  switch (l) {
    case Line::Horizontal:
      return utf8 ? L'\u2500' : L'-';
    case Line::Vertical:
      return utf8 ? L'\u2502' : L'|';
    case Line::TopLeft:
      return utf8 ? L'\u250C' : L'+';
    case Line::TopRight:
      return utf8 ? L'\u2510' : L'+';
    case Line::BottomLeft:
      return utf8 ? L'\u2514' : L'+';
    case Line::BottomRight:
      return utf8 ? L'\u2518' : L'+';
    case Line::None:
      break;
  }
  return L' ';
}

attr_t curses_attr(uint8_t a, bool colours) {
  attr_t out = A_NORMAL;
  if (a & kBold) out |= A_BOLD;
  if (a & kReverse) out |= A_REVERSE;
  if (a & kDim) out |= A_DIM;
  if (a & kUnderline) out |= A_UNDERLINE;
  if (a & kAlert) out |= colours ? COLOR_PAIR(1) | A_BOLD : A_BOLD | A_UNDERLINE;
  return out;
}

// Base64 of `bytes` (the clipboard sequence carries its text so).
std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t j = 0; j < 3; ++j) group = group << 8 | (j < n ? static_cast<uint8_t>(bytes[i + j]) : 0u);
    for (size_t j = 0; j < 4; ++j) out += j <= n ? kDigits[group >> (18 - 6 * j) & 63] : '=';
  }
  return out;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The screen through ncursesw.
class CursesScreen final : public TerminalScreen {
 public:
  CursesScreen(int in_fd, int out_fd);
  ~CursesScreen() override;
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  bool usable(std::string& why) const override;
  void open() override;
  void close() override;
  void size(int& rows, int& cols) const override;
  void show(const Canvas& canvas, int cursor_row, int cursor_col) override;
  Key key() override;
  void beep() override;
  void drop_typeahead() override;
  bool copy_to_clipboard(std::string_view cp1250) override;

 private:
  class InUserLocale;
  [[nodiscard]] bool start();
  // The terminal's echo off (its modes kept to be put back), and the
  // signals taken that put them back.
  void silence_typing();
  void take_signals();
  // The next byte or key code within wait_ms; ERR when none came.
  int next_byte(int wait_ms);
  // The bytes of one character of the user's character set, the first
  // `first`, the rest waited for briefly. A byte that cannot follow is put
  // back for the next key; the bytes taken stay in `bytes` either way.
  struct Gathered {
    char bytes[MB_LEN_MAX] = {};
    size_t count = 0;
    bool complete = false;  // `wc` holds the character
    wchar_t wc = 0;
  };
  Gathered gather(int first);
  // The character whose first byte is `first`; kKeyNone when dropped.
  Key character(int first);
  // `typed` joined with a combining mark that came right behind it: the
  // composed letter, or key_without_byte(mark) when the code page has none;
  // `typed` itself when no mark follows.
  Key with_mark(Key typed);

  int in_;
  int out_;
  locale_t user_locale_ = nullptr;
  bool utf8_ = false;
  bool started_ = false;
  bool open_ = false;
  bool quiet_ = false;          // the echo was turned off here
  bool signals_taken_ = false;  // our handlers are in place
  void* screen_ = nullptr;  // the ncurses SCREEN
  int ctrl_page_up_ = 0;    // curses' codes of Ctrl+PageUp/PageDown and
  int ctrl_page_down_ = 0;  // Ctrl+Insert; 0: none
  int ctrl_insert_ = 0;
  bool own_screen_ = true;  // the terminal gives programs a screen of their own
};

// The user's character set in force for the life of one call.
class CursesScreen::InUserLocale {
 public:
  explicit InUserLocale(locale_t l) : previous_(l ? ::uselocale(l) : nullptr) {}
  ~InUserLocale() {
    if (previous_) ::uselocale(previous_);
  }

 private:
  locale_t previous_;
};

CursesScreen::CursesScreen(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {
  user_locale_ = ::newlocale(LC_CTYPE_MASK, "", nullptr);
  if (user_locale_ == nullptr) user_locale_ = ::newlocale(LC_CTYPE_MASK, "C", nullptr);
  utf8_ = user_locale_ != nullptr && std::strcmp(::nl_langinfo_l(CODESET, user_locale_), "UTF-8") == 0;
  silence_typing();
}

CursesScreen::~CursesScreen() {
  close();
  if (quiet_) {
    // The terminal as it was found, echo included.
    ::tcsetattr(in_, TCSADRAIN, &g_restore.shell);
    g_restore.quiet = 0;
  }
  if (signals_taken_) {
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_restore.previous[i], nullptr);
  }
  if (user_locale_) ::freelocale(user_locale_);
}

void CursesScreen::take_signals() {
  if (signals_taken_) return;
  signals_taken_ = true;
  // Ours first: ncurses then leaves SIGINT and SIGTERM to us.
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  ::sigemptyset(&sa.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &sa, &g_restore.previous[i]);
}

void CursesScreen::silence_typing() {
  termios found{};
  if (::tcgetattr(in_, &found) != 0) return;  // no terminal: nothing echoes
  g_restore.shell = found;
  g_restore.in = in_;
  g_restore.out = out_;
  take_signals();
  termios quiet = found;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (::tcsetattr(in_, TCSANOW, &quiet) != 0) return;
  quiet_ = true;
  g_restore.quiet = 1;
}

bool CursesScreen::usable(std::string& why) const {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    why = "the terminal type is not set (TERM)";
    return false;
  }
  int err = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, out_, &err) != OK) {
    why = std::string("unknown terminal type \"") + term + "\"";
    set_curterm(saved);
    return false;
  }
  char* cup = tigetstr(const_cast<char*>("cup"));
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  TERMINAL* probe = set_curterm(saved);
  del_curterm(probe);
  if (!addressable) why = std::string("the terminal type \"") + term + "\" cannot place the cursor";
  return addressable;
}

bool CursesScreen::start() {
  if (started_) return screen_ != nullptr;
  started_ = true;
  InUserLocale in_locale(user_locale_);
  if (!quiet_) ::tcgetattr(in_, &g_restore.shell);
  std::FILE* out = ::fdopen(::dup(out_), "w");
  std::FILE* in = ::fdopen(::dup(in_), "r");
  if (out == nullptr || in == nullptr) return false;
  take_signals();
  // ncurses keeps the modes it finds (echo off) for the times between boxes.
  SCREEN* sc = newterm(nullptr, out, in);
  if (sc == nullptr) return false;
  screen_ = sc;
  set_term(sc);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Ctrl+PageUp and Ctrl+PageDown have no key code of their own in curses;
  // the terminal type names their sequences, and curses numbers them.
  ctrl_page_up_ = extended_key("kPRV5");
  ctrl_page_down_ = extended_key("kNXT5");
  ctrl_insert_ = extended_key("kIC5");
  meta(stdscr, TRUE);
  set_escdelay(50);
  if (has_colors()) {
    start_color();
    use_default_colors();
    init_pair(1, COLOR_RED, -1);
  }
  g_restore.in = in_;
  g_restore.out = out_;
  g_restore.length = 0;
  add_capability("sgr0");
  add_capability("cnorm");
  add_capability("rmkx");
  add_capability("rmcup");
  // A terminal without a screen of its own for programs (the Linux console)
  // keeps the form on it: cleared, so that the shell starts at the top and
  // not in the middle of the form.
  own_screen_ = has_capability("rmcup");
  if (!own_screen_) add_capability("clear");
  return true;
}

void CursesScreen::open() {
  if (open_ || !start()) return;
  InUserLocale in_locale(user_locale_);
  reset_prog_mode();
  refresh();
  open_ = true;
  g_restore.active = 1;
}

void CursesScreen::close() {
  if (!open_) return;
  InUserLocale in_locale(user_locale_);
  if (!own_screen_) {
    clear();
    refresh();
  }
  endwin();
  open_ = false;
  g_restore.active = 0;
}

void CursesScreen::size(int& rows, int& cols) const {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 24;
    cols = 80;
  }
}

void CursesScreen::show(const Canvas& canvas, int cursor_row, int cursor_col) {
  if (!open_) return;
  InUserLocale in_locale(user_locale_);
  if (canvas.rows() != LINES || canvas.cols() != COLS) resizeterm(canvas.rows(), canvas.cols());
  bool colours = has_colors();
  erase();
  for (int r = 0; r < canvas.rows(); ++r) {
    for (int c = 0; c < canvas.cols(); ++c) {
      const Cell& cell = canvas.at(r, c);
      wchar_t wc[2] = {L' ', L'\0'};
      if (cell.line != Line::None) {
        wc[0] = frame_char(cell.line, utf8_);
      } else {
        const char32_t cp = rt::cp1250_code_point(cell.ch);
        char probe[MB_LEN_MAX];
        std::mbstate_t st{};
        wc[0] = (cp != 0 && std::wcrtomb(probe, static_cast<wchar_t>(cp), &st) != static_cast<size_t>(-1))
                    ? static_cast<wchar_t>(cp)
                    : L'?';
      }
      cchar_t cc;
      setcchar(&cc, wc, curses_attr(cell.attr, colours), (cell.attr & kAlert) && colours ? 1 : 0, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  if (cursor_row >= 0) {
    curs_set(1);
    move(cursor_row, cursor_col);
  } else {
    curs_set(0);
  }
  refresh();
}

// Bytes of one character arrive together; a pause this long ends one.
constexpr int kSequenceWaitMs = 50;

int CursesScreen::next_byte(int wait_ms) {
  timeout(wait_ms);
  int c = wgetch(stdscr);
  timeout(-1);
  return c;
}

CursesScreen::Gathered CursesScreen::gather(int first) {
  Gathered g;
  g.bytes[g.count++] = static_cast<char>(first);
  while (true) {
    std::mbstate_t st{};
    const size_t r = std::mbrtowc(&g.wc, g.bytes, g.count, &st);
    if (r != static_cast<size_t>(-1) && r != static_cast<size_t>(-2)) {
      g.complete = true;
      return g;
    }
    if (r == static_cast<size_t>(-1) || g.count == sizeof g.bytes) return g;
    const int next = next_byte(kSequenceWaitMs);
    if (next == ERR) return g;
    if (next < 0x80 || next > 0xFF) {
      ungetch(next);
      return g;
    }
    g.bytes[g.count++] = static_cast<char>(next);
  }
}

Key CursesScreen::character(int first) {
  // The user's character set decides how many bytes make the character. A
  // byte that starts no character, or a sequence cut short, is dropped with
  // a beep; a byte read past it is kept for the next key.
  const Gathered g = gather(first);
  if (g.complete) {
    const int byte = rt::cp1250_byte(static_cast<char32_t>(g.wc));
    if (byte > 0) return byte;
    if (g.wc > 0) return key_without_byte(static_cast<char32_t>(g.wc));
  }
  ::beep();
  for (size_t k = g.count; k-- > 1;) ungetch(static_cast<unsigned char>(g.bytes[k]));
  return kKeyNone;
}

Key CursesScreen::with_mark(Key typed) {
  // A combining mark comes right behind its letter, in the same burst; the
  // next byte is only looked at, never waited for.
  if (typed < 0x20 || typed > 0xFF) return typed;
  const int first = next_byte(0);
  if (first == ERR) return typed;
  if (first < 0x80 || first > 0xFF) {
    ungetch(first);
    return typed;
  }
  const Gathered g = gather(first);
  if (!g.complete || !is_combining_mark(static_cast<char32_t>(g.wc))) {
    // Not a mark: the bytes are the next key's.
    for (size_t k = g.count; k-- > 0;) ungetch(static_cast<unsigned char>(g.bytes[k]));
    return typed;
  }
  const char32_t mark = static_cast<char32_t>(g.wc);
  const char32_t letter = compose(rt::cp1250_code_point(static_cast<unsigned char>(typed)), mark);
  // No such letter in the code page: the letter goes with its mark, refused
  // as any character the code page lacks.
  return letter != 0 ? static_cast<Key>(rt::cp1250_byte(letter)) : key_without_byte(mark);
}

Key CursesScreen::key() {
  if (!open_) return kKeyEof;
  InUserLocale in_locale(user_locale_);
  while (true) {
    const int ch = wgetch(stdscr);
    if (ch == ERR) {
      if (errno == EINTR) continue;
      return kKeyEof;
    }
    if (ch >= KEY_MIN) {
      if (ch == ctrl_page_up_) return kKeyCtrlPageUp;
      if (ch == ctrl_page_down_) return kKeyCtrlPageDown;
      if (ch == ctrl_insert_) return kKeyCtrlInsert;
      Key k = function_key(ch);
      if (k != kKeyNone) return k;
      continue;
    }
    if (ch == 27) {
      // Alt+key arrives as Esc and the key; a lone Esc has nothing after it.
      const int next = next_byte(kSequenceWaitMs);
      if (next == ERR) return kKeyEsc;
      if (next < 0x80 && std::isalnum(next)) return key_alt(static_cast<char>(next));
      if (next == '[' || next == 'O') {
        // A sequence the terminal type does not list: skip it whole.
        int b = 0;
        while ((b = next_byte(kSequenceWaitMs)) != ERR && !(b >= 0x40 && b <= 0x7E)) {
        }
        continue;
      }
      ungetch(next);
      return kKeyEsc;
    }
    if (ch == '\r' || ch == '\n') return kKeyEnter;
    if (ch == '\t') return kKeyTab;
    if (ch == 0x7f || ch == 0x08) return kKeyBackspace;
    if (ch == 0x11) return kKeyClose;  // Ctrl+Q
    if (ch < 0x20) continue;
    if (ch < 0x80) return with_mark(ch);
    const Key k = character(ch);
    if (k != kKeyNone) return is_key_without_byte(k) ? k : with_mark(k);
  }
}

void CursesScreen::beep() {
  if (open_) ::beep();
}

bool CursesScreen::copy_to_clipboard(std::string_view cp1250) {
  if (!open_) return false;
  InUserLocale in_locale(user_locale_);
  const char* set_selection = tigetstr("Ms");
  if (set_selection == nullptr || set_selection == reinterpret_cast<const char*>(-1)) return false;
  // The terminal takes the text in UTF-8 whatever its own character set.
  const std::string text = base64(rt::cp1250_to_utf8(cp1250));
  const char* sequence = tiparm(set_selection, "c", text.c_str());
  return sequence != nullptr && write_all(out_, sequence);
}

void CursesScreen::drop_typeahead() {
  if (open_)
    flushinp();
  else
    ::tcflush(in_, TCIFLUSH);
}

std::unique_ptr<TerminalScreen> make_screen(int in_fd, int out_fd) {
  return std::make_unique<CursesScreen>(in_fd, out_fd);
}

}  // namespace
}  // namespace ui

extern "C" const ui::TerminalEntries* kasa_terminal_entries() {
  static const ui::TerminalEntries entries{.make_screen = ui::make_screen};
  return &entries;
}
