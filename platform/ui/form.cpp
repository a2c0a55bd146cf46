/*
 * Builds a Form's controls. Each builder fills one Control of its kind with position, caption,
 * binding or action, appends it through add, and returns the stored control so a caller can set
 * further fields. end_button is built on button, and find looks controls up by name through
 * find_control.
 */
#include "platform/ui/form.h"

#include "platform/ui/control_match.h"

namespace ui {

// Every builder ends here, so the returned reference names the stored copy, not the local one.
Control& Form::add(Control c) {
  controls.push_back(std::move(c));
  return controls.back();
}

Control& Form::text(Pos pos, std::string caption) {
  Control c;
  c.kind = ControlKind::Text;
  c.pos = pos;
  c.caption = std::move(caption);
  return add(std::move(c));
}

Control& Form::dynamic_text(Pos pos, TextSource source) {
  Control c;
  c.kind = ControlKind::Text;
  c.pos = pos;
  c.caption_source = std::move(source);
  return add(std::move(c));
}

Control& Form::group_box(std::string name, Pos pos, Size size, std::string caption) {
  Control c;
  c.kind = ControlKind::GroupBox;
  c.name = std::move(name);
  c.pos = pos;
  c.size = size;
  c.caption = std::move(caption);
  return add(std::move(c));
}

Control& Form::entry(std::string name, Pos pos, Binding value, std::string picture) {
  Control c;
  c.kind = ControlKind::Entry;
  c.name = std::move(name);
  c.pos = pos;
  c.value = std::move(value);
  c.picture = std::move(picture);
  return add(std::move(c));
}

Control& Form::radio(Pos pos, std::string caption, Binding value, rt::Value radio_value) {
  Control c;
  c.kind = ControlKind::Radio;
  c.pos = pos;
  // The accelerator is read from the caption before the caption is moved into the control;
  // swapping the two lines would read a moved-from string.
  c.key = caption_accelerator(caption);
  c.caption = std::move(caption);
  c.value = std::move(value);
  c.radio_value = std::move(radio_value);
  return add(std::move(c));
}

Control& Form::check_box(Pos pos, std::string caption, Binding value) {
  Control c;
  c.kind = ControlKind::CheckBox;
  c.pos = pos;
  c.key = caption_accelerator(caption);
  c.caption = std::move(caption);
  c.value = std::move(value);
  return add(std::move(c));
}

Control& Form::button(Pos pos, Size size, std::string caption, Key key, Action action) {
  Control c;
  c.kind = ControlKind::Button;
  c.pos = pos;
  c.size = size;
  // An explicit key wins; only kKeyNone falls back to the accelerator in the caption.
  c.key = key != kKeyNone ? key : caption_accelerator(caption);
  c.caption = std::move(caption);
  c.on_press = std::move(action);
  return add(std::move(c));
}

Control& Form::end_button(Pos pos, Size size, std::string caption, Key key, Action action) {
  Control& c = button(pos, size, std::move(caption), key, std::move(action));
  // ends_form is set through the reference button returns, so it lands on the stored control.
  c.ends_form = true;
  return c;
}

Control& Form::list_box(std::string name, Pos pos, Size size, std::vector<std::string> rows, Binding row) {
  Control c;
  c.kind = ControlKind::ListBox;
  c.name = std::move(name);
  c.pos = pos;
  c.size = size;
  c.items = std::move(rows);
  // The binding passed as row goes into value, and the rows themselves into items.
  c.value = std::move(row);
  return add(std::move(c));
}

Control& Form::text_area(std::string name, Pos pos, Size size, Binding text) {
  Control c;
  c.kind = ControlKind::TextArea;
  c.name = std::move(name);
  c.pos = pos;
  c.size = size;
  c.value = std::move(text);
  return add(std::move(c));
}

Control& Form::bitmap(Pos pos, Size size, std::string image) {
  Control c;
  c.kind = ControlKind::Bitmap;
  c.pos = pos;
  c.size = size;
  c.image = std::move(image);
  return add(std::move(c));
}

Control& Form::hot_key(Key key, Action action) {
  Control c;
  c.kind = ControlKind::HotKey;
  c.key = key;
  c.on_press = std::move(action);
  return add(std::move(c));
}

Control* Form::find(std::string_view name) {
  int i = find_control(*this, name);
  // A negative index from find_control means no control by that name, and gives nullptr.
  return i < 0 ? nullptr : &controls[static_cast<size_t>(i)];
}

const Control* Form::find(std::string_view name) const {
  int i = find_control(*this, name);
  return i < 0 ? nullptr : &controls[static_cast<size_t>(i)];
}

// A caption source, when set, is called on every request and takes precedence over the stored
// caption, so dynamic_text controls show current text.
std::string control_caption(const Control& c) { return c.caption_source ? c.caption_source() : c.caption; }

}  // namespace ui
