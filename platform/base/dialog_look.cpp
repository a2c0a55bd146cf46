/*
 * Builds the fixed eleven look values and derives control and button looks from them; I2018 copies
 * them into caller variables. The look functions index the array from 0, so look[6] is the
 * header's 7th value.
 */
#include "platform/base/dialog_look.h"

#include <string>

namespace base {

DialogLook dialog_look() {
  return {
      rt::Value("12.Arial Bold"),
      rt::Value(0),   // black on
      rt::Value(7),   // light grey
      rt::Value(15),  // white when focused
      rt::Value(8),   // dark grey when pressed
      rt::Value(7),
      rt::Value("10.Arial Bold"),
      rt::Value("10.Courier New Bold"),
      rt::Value(1),
      rt::Value::array({rt::Value("USER32.DLL"), rt::Value(114), rt::Value(1)}),
      rt::Value(),
  };
}

namespace {

// "USER32.DLL,114,1" for {"USER32.DLL", 114, 1}.
std::string pointer_text(const rt::Value& pointer) {
  if (!pointer.is_array()) return pointer.text_or("");
  std::string text;
  for (const rt::Value& part : pointer.as_array()) {
    if (!text.empty()) text += ",";
    // Numbers are cut to whole numbers, so 114 gives "114" rather than a decimal text; any other
    // part gives its text, or nothing.
    text += part.is_number() ? std::to_string(static_cast<long long>(part.as_number())) : part.text_or("");
  }
  return text;
}

}  // namespace

ui::Look control_look(const DialogLook& look) {
  ui::Look l;
  l.font = look[6].text_or("");
  l.pointer = pointer_text(look[9]);
  return l;
}

ui::Look button_look(const DialogLook& look) {
  ui::Look l = control_look(look);
  // A colour value that is not a number gives -1.
  l.foreground = static_cast<int>(look[1].number_or(-1));
  l.background = static_cast<int>(look[2].number_or(-1));
  return l;
}

void I2018(const std::array<rt::Value*, 11>& places) {
  DialogLook look = dialog_look();
  // places[i] gets look[i]. Both arrays have eleven slots, so every place has a value.
  for (size_t i = 0; i < places.size(); ++i)
    if (places[i] != nullptr) *places[i] = look[i];
}

void HELP_EXIT() {}

}  // namespace base
