// Editing one entry field key by key, the way xBase entry fields edit: the
// cursor starts at the first position and the first typed key replaces the
// whole text; the field's picture decides what each position takes as it is
// typed; Home, End, Left, Right, Backspace, Delete and Insert (overwrite is
// the default); a text longer than the cells shown scrolls sideways. Once the
// last position is typed the cursor stands past the end and further keys are
// refused (Refusal::Full) until it moves back. A date is typed around its
// dots, and its first key does not clear it: a new day keeps month and year.
//
// Invariants:
//  1. text() never holds more characters than the field does (width()).
//  2. A character the picture refuses leaves the text unchanged.
//  3. 0 <= cursor() <= text().size(), and cursor() <= width() when the field
//     has a width (equal: past the end, the field is full).
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/keys.h"
#include "runtime/value.h"

namespace ui {

class EntryEditor {
 public:
  enum class Refusal {
    None,
    Digit,        // a "9" position or a number field: digits only
    Letter,       // an "A" position: letters only
    LetterDigit,  // an "N" position: letters and digits only
    Literal,      // a fixed character of the picture stands here
    WholeNumber,  // a point in a field without decimals
    Sign,         // a minus in a field without a sign
    Full,         // past the end, or inserting would push a character off it
  };

  // `shown` is what the field shows now (entry_display of its value).
  EntryEditor(const rt::Value& current, std::string picture, int length, std::string shown);

  // A typed character (a Windows-1250 byte); Refusal::None when taken.
  Refusal type(char c);
  // Home, End, Left, Right, Backspace, Delete, Insert; false for other keys.
  bool edit(Key k);

  // The text to store (entry_parse takes it).
  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  bool inserting() const { return insert_; }
  // Characters held; 0 when unlimited.
  size_t width() const { return width_; }

  // The part of the text shown in `cells` cells, and where the cursor lands
  // in it; `more_left`/`more_right` say that text lies beyond either edge.
  struct View {
    std::string text;
    size_t cursor = 0;
    bool more_left = false;
    bool more_right = false;
  };
  View view(size_t cells);

 private:
  bool literal_at(size_t pos) const;
  void step_right();
  void step_left();
  void clear();

  rt::Value current_;
  std::string picture_;
  std::string mask_;  // the picture without its function part
  size_t width_ = 0;
  std::string text_;
  size_t cursor_ = 0;
  size_t scroll_ = 0;
  bool fresh_ = true;  // no key yet: the first typed one replaces the text
  bool insert_ = false;
};

}  // namespace ui
