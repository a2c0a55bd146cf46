// The key line at the foot of a form on the terminal: the keys that act on
// the focused control, then help and Esc, each key's name with what it does.
// Where the screen is narrower than the line, the hints on moving go first,
// down to the line's last two keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ui {

class FormSession;

using KeyLine = std::vector<std::pair<std::string, std::string>>;  // {key, what it does}

// Whether control i shares its binding with another control: a radio of a
// group, one stop that the arrows move inside.
bool in_radio_group(const FormSession& s, size_t i);

// The line with the control at `at` focused (-1: none); `inserting`: the
// entry being edited puts typing in between rather than over what is there.
KeyLine key_line(const FormSession& s, int at, bool inserting);

// The cells the line takes: "key what" with a blank between entries.
int key_line_width(const KeyLine& keys);

// The line as it is drawn on `cols` columns: the first keys dropped while it
// is wider, down to its last two.
KeyLine key_line_within(KeyLine keys, int cols);

// The fewest columns that show the key line as it is kept at its narrowest
// (its last two keys), wherever the focus stands.
int narrowest_key_line(const FormSession& s);

}  // namespace ui
