/*
 * Translates between key codes and the names scripts use, and reads the accelerator and shown text
 * out of captions marked with "&". key_from_name and key_name agree on every named key, so a name
 * printed by one reads back through the other.
 */
#include "platform/ui/keys.h"

namespace ui {

std::optional<Key> key_from_name(std::string_view name) {
  std::string n = rt::upper_ascii(name);
  if (n == "ENTER" || n == "RETURN") return kKeyEnter;
  if (n == "ESC" || n == "ESCAPE") return kKeyEsc;
  if (n == "CLOSE") return kKeyClose;
  if (n == "CTRL+F12") return kKeyCtrlF12;
  // "F" followed only by digits: "F10" gives f = 1, then 10, and so key_f(10) = 65657; "F13" and
  // "F1X" give nullopt.
  if (n.size() >= 2 && n[0] == 'F') {
    int f = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
      f = f * 10 + (n[i] - '0');
    }
    if (f >= 1 && f <= 12) return key_f(f);
    return std::nullopt;
  }
  // Exactly "ALT+" and one letter or digit; key_alt upper-cases it, though the name here is
  // already upper case.
  if (n.size() == 5 && n.compare(0, 4, "ALT+") == 0 && std::isalnum(static_cast<unsigned char>(n[4])))
    return key_alt(n[4]);
  return std::nullopt;
}

std::string key_name(Key key) {
  if (key == kKeyEnter) return "ENTER";
  if (key == kKeyEsc) return "ESC";
  if (key == kKeyClose) return "CLOSE";
  if (key == kKeyCtrlF12) return "CTRL+F12";
  if (key >= kKeyF1 && key <= kKeyF12) return "F" + std::to_string(key - kKeyF1 + 1);
  // Codes above kKeyAltBase whose low part is a letter or digit print as "ALT+c"; any other code
  // in that range falls to its number.
  if (key > kKeyAltBase && key < kKeyAltBase + 128) {
    char c = static_cast<char>(key - kKeyAltBase);
    if (std::isalnum(static_cast<unsigned char>(c))) return std::string("ALT+") + c;
  }
  // A key without a name prints as its decimal code, e.g. 65 gives "65".
  return std::to_string(key);
}

Key caption_accelerator(std::string_view caption) {
  // The loop stops one short of the end, so a trailing "&" announces nothing; the first single "&"
  // decides, and "& X" gives kKeyNone.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = caption[i + 1];
    if (std::isalnum(static_cast<unsigned char>(c))) return key_alt(c);
    return kKeyNone;
  }
  return kKeyNone;
}

// A lone "&" is dropped and "&&" becomes one "&": "A&&B" shows as "A&B", "&Da" as "Da".
std::string caption_text(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

}  // namespace ui
