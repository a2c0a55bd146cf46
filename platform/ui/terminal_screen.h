// The terminal itself, through ncursesw: terminfo for the terminal type, the
// user's locale for the character set (UTF-8, or an 8-bit set such as
// ISO-8859-2, where frames are drawn with ASCII), the keys the terminal
// sends, and resize events.
//
// The process's own locale is left alone (tables and keys must not change
// with the user's locale): the user's locale is in force only inside the
// calls below.
//
// States: closed <-> open (raw mode, the program's screen). Closed, the
// terminal is as found but for its echo, which stays off from the screen's
// making to its end: keys pressed while the program works with no box up (a
// table another program holds, a device that does not answer) are not
// written over the screen. SIGTERM, SIGHUP, SIGINT and SIGQUIT first put the
// terminal back as it was found (modes, echo, cursor, screen), then take
// their usual course; so does the end of the process.
#pragma once

#include <limits.h>
#include <locale.h>

#include <string>
#include <string_view>

#include "platform/ui/keys.h"
#include "platform/ui/terminal_canvas.h"

namespace ui {

class TerminalScreen {
 public:
  TerminalScreen(int in_fd, int out_fd);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Whether the terminal type can show forms (it addresses the cursor);
  // false with the reason otherwise.
  bool usable(std::string& why) const;

  void open();   // raw mode and the program's screen
  void close();  // the terminal as found, its echo off

  // The terminal's size now.
  void size(int& rows, int& cols) const;
  // Shows the canvas; the cursor at (row, col), hidden when row < 0.
  void show(const Canvas& canvas, int cursor_row, int cursor_col);
  // Waits for a key. kKeyResize when the terminal changed size, kKeyEof
  // when the input ended. Characters come as Windows-1250 bytes; one the code
  // page cannot hold comes as key_without_byte(code point) (terminal_keys.h),
  // for the caller to refuse; a byte that is no character of the terminal's
  // character set is dropped with a beep at once (the next key is read).
  Key key();
  void beep();
  void drop_typeahead();
  // Hands text (Windows-1250) to the terminal's clipboard, through the
  // selection sequence its type names; false when the type names none.
  bool copy_to_clipboard(std::string_view cp1250);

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

}  // namespace ui
