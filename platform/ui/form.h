// A form is data: a title, a look and a list of controls, each with its place,
// caption, bound value, picture and callbacks. Building one shows nothing;
// ui::run_form (front_end.h) runs it modally on the installed front end.
//
// Positions are rows and columns of the form's character grid, counted from
// 0 at the top left; fractions are allowed and the terminal rounds them. A
// control with a parent (a group box's name) counts from the box's corner.
//
// Callbacks run on the caller's thread while the form is open. They receive
// the running form (FormSession) and may change variables, open other forms
// (modally, on top), refresh controls, move the focus and end the form.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/binding.h"
#include "platform/ui/keys.h"
#include "runtime/value.h"

namespace ui {

class FormSession;

using Action = std::function<void(FormSession&)>;
using Condition = std::function<bool()>;
using TextSource = std::function<std::string()>;

struct Pos {
  double row = 0;
  double col = 0;
};
// A column that means "right after the previous control on the same row"
// (an entry field after its label).
inline constexpr double kAfterPrevious = -1;

// Width and height in grid cells; 0 means fitted to the content.
struct Size {
  double width = 0;
  double height = 0;
};

// Fonts, colours and mouse pointers are kept as given ("10.Courier Bold",
// colour number 10); a front end uses what it can show.
struct Look {
  std::string font;
  int foreground = -1;  // -1: the form's own
  int background = -1;
  std::string pointer;
  std::string tooltip;
};

enum class ControlKind {
  Text,      // static text, fixed or taken again at every refresh
  GroupBox,  // a frame, with or without caption; a parent for others
  Entry,     // an entry field bound to a value, with picture and pick list
  Radio,     // one of a group bound to one value
  CheckBox,  // a logical value
  Button,    // a push button
  ListBox,   // rows to choose from; bound to the current row (1-based, 0 none)
  TextArea,  // a multi-line text
  Bitmap,    // a picture, by resource or file name
  HotKey,    // an invisible key with an action
};

struct Control {
  ControlKind kind = ControlKind::Text;
  // Scripts, refresh and focus find a control by this name, else by the name
  // of its bound variable, else by its caption.
  std::string name;
  Pos pos;
  Size size;
  std::string parent;
  std::string caption;
  TextSource caption_source;               // when set, replaces caption at refresh
  std::function<int()> foreground_source;  // when set, the colour at refresh
  Look look;

  Binding value;
  // Entry fields: "9", "99999.99", "X", "A", "!", "99:99:99" (literals stay);
  // a leading "@K" style function is accepted and has no mask effect.
  std::string picture;
  // Entry fields: characters held; 0 takes the picture's length, else the
  // current text's length, else no limit.
  int length = 0;
  // While it yields true the user can neither change nor press the control;
  // it is still shown (a protected radio is shown selected when it is).
  Condition protect;
  // Entry fields: checked after a new value is stored; false puts the old
  // value back and the entry is refused.
  Condition valid;

  // Radio buttons: the value that selects this one. Radios bound to the same
  // variable exclude each other; `group` is kept as given.
  rt::Value radio_value;
  std::string group;

  Action on_focus;   // the control receives the input focus
  Action on_select;  // radio selected, check box toggled, list row chosen

  // Entry pick list and list box rows.
  std::vector<std::string> items;
  // Entry pick list: called with the chosen row (1-based); the result becomes
  // the field's value.
  std::function<rt::Value(int row)> on_pick;

  Key key = kKeyNone;      // buttons, radios, hot keys, pick-list opener
  Action on_press;         // buttons and hot keys
  bool ends_form = false;  // buttons: the form ends after the action

  std::string image;            // bitmaps: the picture's name
  std::string_view image_data;  // and its bytes, when a library carries it
  bool read_only = false;       // text areas
  bool secret = false;          // entry fields: what is typed shows as "*"
};

// How a form treats Esc and its close box: they end it (its callbacks say
// what follows), they end it keeping what was chosen (settings dialogs, which
// have no cancel), or they cancel what it asks.
enum class Closing { Ends, Saves, Cancels };

struct Form {
  std::string title;
  Look look;
  Size size;
  std::deque<Control> controls;  // a deque: references stay valid while adding
  std::string first_focus;
  // Keys that no control takes; true when the key was used.
  std::function<bool(FormSession&, Key)> on_key;
  // Runs once when the form has ended, however it ended.
  Action on_close;
  // What Esc and the close box mean, for a front end to tell the user.
  Closing closing = Closing::Ends;

  // Builders. Each appends a control and returns it for further settings.
  Control& add(Control c);
  Control& text(Pos pos, std::string caption);
  Control& dynamic_text(Pos pos, TextSource source);
  Control& group_box(std::string name, Pos pos, Size size, std::string caption = "");
  Control& entry(std::string name, Pos pos, Binding value, std::string picture = "");
  Control& radio(Pos pos, std::string caption, Binding value, rt::Value radio_value);
  Control& check_box(Pos pos, std::string caption, Binding value);
  Control& button(Pos pos, Size size, std::string caption, Key key, Action action);
  // A button whose action is followed by the end of the form.
  Control& end_button(Pos pos, Size size, std::string caption, Key key, Action action = {});
  Control& list_box(std::string name, Pos pos, Size size, std::vector<std::string> rows, Binding row);
  Control& text_area(std::string name, Pos pos, Size size, Binding text);
  Control& bitmap(Pos pos, Size size, std::string image);
  Control& hot_key(Key key, Action action);

  // By name, bound variable or caption (without "&"), case-insensitive;
  // nullptr when none.
  Control* find(std::string_view name);
  const Control* find(std::string_view name) const;
};

// The text a control shows for its caption (the source when set).
std::string control_caption(const Control& c);

}  // namespace ui
