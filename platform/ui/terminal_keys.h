// Keys of the terminal front end beyond the forms' own (keys.h): the keys
// that move and edit, and the screen's own events.
#pragma once

#include "platform/ui/keys.h"

namespace ui {

// A typed character is its Windows-1250 byte (32..255); the forms' keys keep
// their codes; these follow.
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
inline constexpr Key kKeyInsert = 70012;
inline constexpr Key kKeyResize = 70013;  // not a key: the terminal changed size
inline constexpr Key kKeyCtrlPageUp = 70014;
inline constexpr Key kKeyCtrlPageDown = 70015;
inline constexpr Key kKeyShiftUp = 70016;
inline constexpr Key kKeyShiftDown = 70017;
inline constexpr Key kKeyCtrlInsert = 70018;

// A typed character (not a control or function key).
inline bool is_char_key(Key k) { return k >= 32 && k <= 255 && k != 127; }

// Not a key: a character typed in the terminal's character set that has no
// Windows-1250 byte (Cyrillic in a UTF-8 session), carried with its code
// point so that an entry field can say which character it refuses.
inline constexpr Key kKeyNoByteBase = 0x1000000;
inline constexpr Key key_without_byte(char32_t code_point) { return kKeyNoByteBase + static_cast<Key>(code_point); }
inline bool is_key_without_byte(Key k) { return k >= kKeyNoByteBase; }
inline char32_t code_point_of(Key k) { return static_cast<char32_t>(k - kKeyNoByteBase); }

}  // namespace ui
