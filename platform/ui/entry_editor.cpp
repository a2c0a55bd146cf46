/*
 * Keeps one entry field's text, cursor and modes, and changes them key by key. type() checks a
 * character against the picture through entry_accepts and writes it, edit() moves the cursor or
 * deletes, and view() picks the part of the text that fits the cells shown. The mask derived from
 * the picture marks which positions are fixed literals, and every cursor move skips them through
 * literal_at. fresh_ links the calls: until a key is handled, the first accepted character clears
 * the field to its literals and starts over.
 */
#include "platform/ui/entry_editor.h"

#include <algorithm>

#include "platform/ui/entry_text.h"
#include "platform/ui/terminal_keys.h"

namespace ui {

namespace {

// Mask characters a key may be typed over; any other character of a text or date mask is a literal
// that the cursor skips.
bool is_typing_place(char c) { return std::string_view("9AXNaxn!").find(c) != std::string_view::npos; }

// A date is typed around its dots.
constexpr std::string_view kDateMask = "99.99.9999";

// An '@' picture keeps its mask after the first space, so "@R 99:99" gives "99:99" and "@!" gives
// an empty mask; a picture without '@' is its own mask.
std::string mask_of(const rt::Value& current, std::string_view picture) {
  if (current.is_date()) return std::string(kDateMask);
  if (picture.empty() || picture[0] != '@') return std::string(picture);
  size_t blank = picture.find(' ');
  return blank == std::string_view::npos ? "" : std::string(picture.substr(blank + 1));
}

// What a field holds: a text by its picture or length, a number by its
// picture, a date its ten characters, a logical one; 0 is no limit.
size_t field_width(const rt::Value& current, std::string_view picture, int length) {
  switch (current.type()) {
    case rt::Type::Date:
      return kDateMask.size();
    case rt::Type::Logical:
      return 1;
    case rt::Type::Number:
      // A number's width is the length of its mask, so "999.99" gives 6 and an empty picture gives
      // 0, no limit.
      return mask_of(current, picture).size();
    default:
      return entry_width(current, picture, length);
  }
}

}  // namespace

EntryEditor::EntryEditor(const rt::Value& current, std::string picture, int length, std::string shown)
    : current_(current),
      picture_(std::move(picture)),
      mask_(mask_of(current_, picture_)),
      width_(field_width(current_, picture_, length)),
      text_(std::move(shown)),
      // A date keeps what is not typed over: a new day keeps month and year.
      fresh_(!current_.is_date()) {
  // Pads or cuts the shown text to exactly the width, so every position up to width-1 exists for
  // type() to overwrite.
  if (width_ > 0) text_.resize(width_, ' ');
  while (cursor_ + 1 < text_.size() && literal_at(cursor_)) ++cursor_;
}

// Only text and date masks have literals; a number mask's '.' is left to entry_accepts, and
// positions beyond the mask are never literal.
bool EntryEditor::literal_at(size_t pos) const {
  return (current_.is_text() || current_.is_date()) && pos < mask_.size() && !is_typing_place(mask_[pos]);
}

// Blanks the field but for the mask's literals, then puts the cursor on the first typing position:
// "12:34:56" under "99:99:99" becomes "  :  :  " with the cursor at 0.
void EntryEditor::clear() {
  text_.assign(width_, ' ');
  for (size_t i = 0; i < width_; ++i)
    if (literal_at(i)) text_[i] = mask_[i];
  cursor_ = 0;
  while (cursor_ + 1 < width_ && literal_at(cursor_)) ++cursor_;
}

void EntryEditor::step_right() {
  // Steps stop at the last position of a limited field, or at the end of the text when there is no
  // limit; a run of literals reaching that limit leaves the cursor where it was.
  size_t limit = width_ > 0 ? width_ - 1 : text_.size();
  size_t at = cursor_;
  do {
    if (at >= limit) return;
    ++at;
  } while (literal_at(at));
  cursor_ = at;
}

void EntryEditor::step_left() {
  size_t at = cursor_;
  do {
    if (at == 0) return;
    --at;
  } while (literal_at(at));
  cursor_ = at;
}

EntryEditor::Refusal EntryEditor::type(char c) {
  // Past the end of a limited field nothing is taken until the cursor moves back.
  if (!fresh_ && width_ > 0 && cursor_ >= width_) return Refusal::Full;
  // The first key is checked at the first typing position, where clear() will leave the cursor,
  // not at the current cursor.
  size_t pos = fresh_ ? 0 : cursor_;
  if (fresh_) {
    while (literal_at(pos)) ++pos;
  }
  // A refused key returns before fresh_ is cleared, so the next key still replaces the whole text.
  if (!entry_accepts(current_, picture_, pos, c)) {
    if (current_.is_number())
      return c == '-' ? Refusal::Sign : (c == '.' || c == ',') ? Refusal::WholeNumber : Refusal::Digit;
    char m = pos < mask_.size() ? mask_[pos] : ' ';
    if (m == 'A' || m == 'a') return Refusal::Letter;
    if (m == 'N' || m == 'n') return Refusal::LetterDigit;
    if (m == '9') return Refusal::Digit;
    return Refusal::Literal;
  }
  // Inserting into a maskless field would push the last character off a full field, so it is
  // refused when that character is not blank.
  if (insert_ && !fresh_ && width_ > 0 && mask_.empty() && text_.back() != ' ') return Refusal::Full;
  if (fresh_) {
    clear();
    fresh_ = false;
  }
  // Insert shifts the rest right and cuts it back to the width; a masked field always overwrites,
  // so its literals stay in place.
  if (insert_ && mask_.empty()) {
    text_.insert(cursor_, 1, c);
    if (width_ > 0) text_.resize(width_);
  } else if (cursor_ < text_.size()) {
    text_[cursor_] = c;
  } else {
    text_ += c;
  }
  // Typing the last position of a limited field puts the cursor at width, past the end, where
  // type() then answers Full; otherwise the cursor skips literals, so typing "12" under "99:99:99"
  // leaves it on position 3.
  if (width_ > 0 && cursor_ + 1 >= width_)
    cursor_ = width_;  // past the end: the field is full
  else
    step_right();
  return Refusal::None;
}

bool EntryEditor::edit(Key k) {
  if (k == kKeyHome) {
    cursor_ = 0;
    while (cursor_ + 1 < text_.size() && literal_at(cursor_)) ++cursor_;
  } else if (k == kKeyEnd) {
    // End stands after the last non-blank character, so "FP550     " gives 5, but never past the
    // last position of a limited field.
    size_t last = text_.find_last_not_of(' ');
    cursor_ = last == std::string::npos ? 0 : last + 1;
    if (width_ > 0) cursor_ = std::min(cursor_, width_ - 1);
  } else if (k == kKeyLeft) {
    step_left();
  } else if (k == kKeyRight) {
    if (width_ > 0 || cursor_ < text_.size()) step_right();
  } else if (k == kKeyInsert) {
    insert_ = !insert_;
  } else if (k == kKeyBackspace || k == kKeyDelete) {
    if (k == kKeyBackspace) {
      // Backspace at the start returns before fresh_ is cleared, so the first-key rule stays in
      // force.
      if (cursor_ == 0) return true;
      step_left();
    }
    if (cursor_ < text_.size()) {
      // A masked text blanks the cell in place so its literals keep their positions; other fields
      // close the gap and pad the width back with a blank.
      if (!mask_.empty() && current_.is_text()) {
        text_[cursor_] = ' ';
      } else {
        text_.erase(cursor_, 1);
        if (width_ > 0) text_.resize(width_, ' ');
      }
    }
  } else {
    return false;
  }
  // Any handled key ends the first-key rule, so moving before typing edits the text instead of
  // replacing it.
  fresh_ = false;
  return true;
}

EntryEditor::View EntryEditor::view(size_t cells) {
  View v;
  if (cells == 0) return v;
  size_t len = std::max(text_.size(), width_);
  // A field with no limit needs one cell more, for the cursor after its last character.
  if (len + (width_ == 0 ? 1 : 0) <= cells) {
    scroll_ = 0;
  } else {
    // Keep one cell free at either edge for the marks while the text goes on.
    size_t margin = cells > 2 ? 1 : 0;
    // When the text is wider than the cells, the cursor is kept at least margin cells from either
    // edge; with width 100, 20 cells and the cursor at 43, the scroll becomes 25, the cursor lands
    // in cell 18 and cell 19 stays free for a mark.
    if (cursor_ < scroll_ + margin) scroll_ = cursor_ > margin ? cursor_ - margin : 0;
    if (cursor_ + margin + 1 > scroll_ + cells) scroll_ = cursor_ + margin + 1 - cells;
    size_t max_scroll = len + (width_ == 0 ? 1 : 0) - cells;
    scroll_ = std::min(scroll_, max_scroll);
  }
  v.text = scroll_ < text_.size() ? text_.substr(scroll_, cells) : "";
  v.text.resize(cells, ' ');
  v.cursor = cursor_ - scroll_;
  v.more_left = scroll_ > 0;
  size_t last = text_.find_last_not_of(' ');
  // Only non-blank text past the last cell counts, so trailing padding brings no '>' mark.
  v.more_right = last != std::string::npos && last >= scroll_ + cells;
  if (v.more_left) v.text.front() = '<';
  if (v.more_right) v.text.back() = '>';
  return v;
}

}  // namespace ui
