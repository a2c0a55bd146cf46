// Keys as the forms know them. The codes are the runtime's own key codes
// (Esc 27, Enter 13, F1 65648 .. F12 65659, Alt+letter 327680 + letter), so a
// caller can write the code a dialog description gives and get the same key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/ascii_case.h"

namespace ui {

using Key = int;

inline constexpr Key kKeyNone = 0;
inline constexpr Key kKeyEnter = 13;
inline constexpr Key kKeyEsc = 27;
inline constexpr Key kKeyF1 = 65648;  // F2..F12 follow one by one
inline constexpr Key kKeyF10 = 65657;
inline constexpr Key kKeyF11 = 65658;
inline constexpr Key kKeyF12 = 65659;
inline constexpr Key kKeyAltBase = 327680;  // + upper-case letter or digit
inline constexpr Key kKeyCtrlF12 = 393275;  // Ctrl+F12 has no letter form
// Not a key: the window's close box. It ends a form like a key does, but the
// end reason says CloseBox.
inline constexpr Key kKeyClose = -1;

constexpr Key key_f(int n) { return kKeyF1 + n - 1; }
// Alt+L, Alt+1: letters and digits; a lower-case letter means the same key.
constexpr Key key_alt(char c) { return kKeyAltBase + static_cast<unsigned char>(rt::upper_ascii(c)); }

// "F1", "ESC", "ENTER", "ALT+1", "CTRL+F12", "CLOSE" (any case); nullopt for a
// name that means no key.
std::optional<Key> key_from_name(std::string_view name);
// The name key_from_name takes; a key without a name shows as its number.
std::string key_name(Key key);

// The accelerator a caption announces with "&" ("&Uputstvo" -> Alt+U,
// "1&0. GP100" -> Alt+0); kKeyNone when it has none. "&&" is a literal "&".
Key caption_accelerator(std::string_view caption);
// The caption as shown: "&" markers removed.
std::string caption_text(std::string_view caption);

}  // namespace ui
