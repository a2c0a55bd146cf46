// Where each control of a form lands on the terminal, in cells.
//
// A form's coordinates are character cells of its own fonts; on the terminal
// every character takes one cell, frames take cells of their own, and labels
// are as long as their text. So the layout keeps the order of things rather
// than their exact places:
//  - rows: controls on the same (rounded) row share a line; a group box's top
//    and bottom edges get lines of their own; the blank rows between controls
//    stay where there is room for them;
//  - columns: on each line controls keep their order, and one that would
//    overlap the one before it moves right; controls inside a group box start
//    inside its frame, spread over its inside as over the box, and one that
//    would cross its right edge moves left; a button takes the width of its
//    place (wider only where even "[caption]" does not fit it) and its
//    caption starts at the place's column, as a button's edge does (inside a
//    group box, whose places are spread, it is centred in the place); a
//    button right after one its caption fills moves one cell right, so that
//    the two never touch.
// layout_faults() checks the result: overlaps, cut text, a frame crossed, a
// form bigger than the screen.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

class FormSession;

struct Place {
  int row = 0, col = 0;       // inside the form's frame, from 0
  int width = 0, height = 1;  // cells given to the control
  int need = 0;               // cells its text needs (0: none)
  bool visible = true;
};

struct FormLayout {
  int height = 1;             // lines inside the frame
  int width = 1;              // columns inside the frame
  std::vector<Place> places;  // one per control, in form order
};

// `max_width` x `max_height`: the room inside the form's frame. Where the
// form does not fit, entries shrink (they scroll), long labels and captions
// wrap onto more lines, the blank rows between controls go, and text areas
// and lists show fewer lines (they scroll too).
FormLayout layout_form(const FormSession& s, int max_width, int max_height);

// The text broken at blanks into lines of at most `width` characters; a word
// longer than that is split.
std::vector<std::string> wrap_text(std::string_view text, int width);

// The line as the screen shows it: each tab widened with blanks to the
// next multiple of 8 columns, as a text viewer shows it.
std::string tabs_expanded(std::string_view line);

// The size of terminal a form needs: its frame and the status line.
inline int rows_needed(const FormLayout& l) { return l.height + 3; }
inline int cols_needed(const FormLayout& l) { return l.width + 2; }

// Whether the form shows whole on a rows x cols terminal: laid out with no
// fault (below), and its key line at least as it is kept at its narrowest.
bool shows_whole(const FormSession& s, int rows, int cols);
// The same for the form's layout at that size (layout_form(s, cols - 2, rows - 3)).
bool shows_whole(const FormSession& s, const FormLayout& l, int rows, int cols);

// The terminal size {cols, rows} to ask for when the form does not fit a
// rows x cols screen: the smallest width at which the whole form shows
// (every field with its whole value, its key line included), and the
// smallest height at which it shows at that width. The room a form needs
// depends on the room it is given (entries shrink, labels wrap), so a
// narrower screen may need more rows. The size depends on the form alone,
// so a form asks for one size whatever the screen it met; only a screen at
// least that big where the form still does not fit asks for what it needs
// there.
std::pair<int, int> size_to_ask(const FormSession& s, int rows, int cols);

// One line per fault ("button \"OK\" overlaps button \"Uputstvo\""); empty
// when the form fits a rows x cols terminal cleanly.
std::vector<std::string> layout_faults(const FormSession& s, const FormLayout& l, int rows, int cols);

}  // namespace ui
