// The text an entry field shows for its value, and the value a typed text
// gives, by the value's type and the field's picture.
//
// Pictures of a text: "9" a digit, "A" a letter, "N" a letter or digit, "X"
// any character, "!" any character made upper case; any other character is
// a literal that stays in place ("99:99:99"). A number's picture gives its
// digits and decimals ("99", "99999.99"): such a field takes digits only,
// a point (or comma) only where the picture has one and no more decimals
// than it has, and no sign; a number field without a picture takes any
// number. A leading function part ("@K ", "@!") is accepted; "@!" makes the
// text upper case, the others change nothing here. Both front ends hold
// typed text to these rules: the scripted one when a value is set, the
// terminal one key by key (entry_accepts).
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace ui {

// What the field shows. Texts are padded to the field's length; numbers are
// right-aligned in the picture's width with its decimals; dates dd.mm.yyyy.
std::string entry_display(const rt::Value& value, std::string_view picture, int length);

// The characters the field holds for a text value: the picture's mask length,
// else `length`, else the current text's length; 0 means no limit.
size_t entry_width(const rt::Value& current, std::string_view picture, int length);

// Whether character `c` may be typed at `position` (0-based) of the field:
// for a number anywhere, for a text at that position of the picture's mask,
// for a date a digit, or the dot of dd.mm.yyyy where it stands.
// A blank is always taken (it clears the position).
bool entry_accepts(const rt::Value& current, std::string_view picture, size_t position, char c);

// Why a form did not take what it was given: the kind, for a front end to
// say in its own words, and the check's note for the log ("not a number").
enum class RefusalKind {
  Other,            // no words of its own: the value is wrong
  Protected,        // the control takes nothing now
  NotValid,         // the control's own condition refused the value
  NotADate,         // not typed as dd.mm.yyyy
  NoSuchDate,       // 30.02.2024
  TooManyDecimals,  // more decimals than the picture holds
  TooManyDigits,    // more whole digits than the picture holds
  NotALogical,      // neither yes nor no
};
struct Refusal {
  RefusalKind kind = RefusalKind::Other;
  std::string note;
};

// Converts typed text to a value of the current value's type. False (and
// why) when the text does not fit the picture or type: a letter in a "9"
// position, a number with more digits than the picture holds, a date that
// does not exist.
bool entry_parse(std::string_view typed, const rt::Value& current, std::string_view picture, int length, rt::Value& out,
                 Refusal& why);

}  // namespace ui
