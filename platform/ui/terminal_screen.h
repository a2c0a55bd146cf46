// The terminal itself, through ncursesw: terminfo for the terminal type, the
// user's locale for the character set (UTF-8, or an 8-bit set such as
// ISO-8859-2, where frames are drawn with ASCII), the keys the terminal
// sends, and resize events.
//
// The process's own locale is left alone (tables and keys must not change
// with the user's locale): the user's locale is in force only inside the
// calls below.
//
// The screen is made by the terminal library (libkasa-terminal), the one
// library of the register that links ncursesw, loaded from this library's
// own folder by full path the first time a terminal is opened: a call that
// shows nothing on a terminal maps neither ncursesw nor terminfo.
//
// States: closed <-> open (raw mode, the program's screen). Closed, the
// terminal is as found but for its echo, which stays off from the screen's
// making to its end: keys pressed while the program works with no box up (a
// table another program holds, a device that does not answer) are not
// written over the screen. SIGTERM, SIGHUP, SIGINT and SIGQUIT first put the
// terminal back as it was found (modes, echo, cursor, screen), then take
// their usual course; so does the end of the process.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/keys.h"
#include "platform/ui/terminal_canvas.h"

namespace ui {

class TerminalScreen {
 public:
  virtual ~TerminalScreen() = default;

  // Whether the terminal type can show forms (it addresses the cursor);
  // false with the reason otherwise.
  virtual bool usable(std::string& why) const = 0;

  virtual void open() = 0;   // raw mode and the program's screen
  virtual void close() = 0;  // the terminal as found, its echo off

  // The terminal's size now.
  virtual void size(int& rows, int& cols) const = 0;
  // Shows the canvas; the cursor at (row, col), hidden when row < 0.
  virtual void show(const Canvas& canvas, int cursor_row, int cursor_col) = 0;
  // Waits for a key. kKeyResize when the terminal changed size, kKeyEof
  // when the input ended. Characters come as Windows-1250 bytes; one the code
  // page cannot hold comes as key_without_byte(code point) (terminal_keys.h),
  // for the caller to refuse; a byte that is no character of the terminal's
  // character set is dropped with a beep at once (the next key is read).
  virtual Key key() = 0;
  virtual void beep() = 0;
  virtual void drop_typeahead() = 0;
  // Hands text (Windows-1250) to the terminal's clipboard, through the
  // selection sequence its type names; false when the type names none.
  virtual bool copy_to_clipboard(std::string_view cp1250) = 0;
};

// The screen of the terminal that keys are read from (in_fd) and that is
// written to (out_fd), made by the terminal library; where that library
// cannot be loaded, a screen that is not usable and says why.
std::unique_ptr<TerminalScreen> open_terminal_screen(int in_fd, int out_fd);

// What the terminal library's entry point gives.
struct TerminalEntries {
  std::unique_ptr<TerminalScreen> (*make_screen)(int in_fd, int out_fd);
};
inline constexpr const char* kTerminalLibrary = "libkasa-terminal.so.1";
inline constexpr const char* kTerminalEntryPoint = "kasa_terminal_entries";

}  // namespace ui
