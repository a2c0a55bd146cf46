// The keyboard of an ANSI terminal: raw mode and the decoding of the byte
// sequences keys send (xterm, the Linux console, VT100 function keys).
#pragma once

#include <termios.h>

#include "platform/ui/keys.h"

namespace ui {

// Codes for the keys that move and edit; the forms' keys (keys.h) keep their
// own codes, and a typed character is its Windows-1250 byte (1..255).
inline constexpr Key kKeyTab = 9;
inline constexpr Key kKeyBackspace = 8;
inline constexpr Key kKeyBackTab = 70001;
inline constexpr Key kKeyUp = 70002;
inline constexpr Key kKeyDown = 70003;
inline constexpr Key kKeyLeft = 70004;
inline constexpr Key kKeyRight = 70005;
inline constexpr Key kKeyHome = 70006;
inline constexpr Key kKeyEnd = 70007;
inline constexpr Key kKeyDelete = 70008;
inline constexpr Key kKeyPageUp = 70009;
inline constexpr Key kKeyPageDown = 70010;
inline constexpr Key kKeyEof = 70011;  // the terminal went away

// A typed character (not a control or function key).
inline bool is_char_key(Key k) { return k >= 32 && k <= 255 && k != 127; }

// Raw mode while it lives: no line editing, no echo, no signals from keys
// (Ctrl+C and Ctrl+Q arrive as keys), output unchanged. Nested uses are fine:
// each restores what it found.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// Waits for one key and decodes it. A lone Esc is told from the start of a
// sequence by waiting 50 ms for the next byte. UTF-8 characters come back as
// their Windows-1250 byte; characters that code page cannot hold are skipped.
// Ctrl+Q is the close key (kKeyClose). Returns kKeyEof when the input ends.
Key read_key(int fd);

// Drops keys typed ahead.
void drop_typeahead(int fd);

}  // namespace ui
