#include "platform/ui/front_end.h"

#include "platform/ui/box_causes.h"
#include "platform/ui/form_session.h"
#include "platform/ui/scripted_front_end.h"

namespace ui {

namespace {

std::unique_ptr<FrontEnd>& installed() {
  // Until a front end is chosen every question fails loudly: a library that
  // asks something nobody can answer must not wait forever.
  static std::unique_ptr<FrontEnd> fe = std::make_unique<ScriptedFrontEnd>();
  return fe;
}

// The box as shown: its causes told in Serbian. A text to read (help, a
// listing) is shown as it is.
Box with_causes(const Box& box) {
  Box shown = box;
  if (shown.kind == BoxKind::Read) return shown;
  for (std::string& line : shown.lines) line = serbian_cause(line);
  return shown;
}

// The notice the shorthands have put up, for wait_notice_up().
std::optional<std::string>& notice_up() {
  static std::optional<std::string> text;
  return text;
}

}  // namespace

FrontEnd& front_end() { return *installed(); }

std::unique_ptr<FrontEnd> set_front_end(std::unique_ptr<FrontEnd> fe) {
  notice_up().reset();  // a new front end shows nothing yet
  std::unique_ptr<FrontEnd> old = std::move(installed());
  installed() = fe ? std::move(fe) : std::make_unique<ScriptedFrontEnd>();
  return old;
}

void message(const Box& box) { front_end().message(with_causes(box)); }
bool question(const Box& box) { return front_end().question(with_causes(box)); }
int choose(const Box& box) { return front_end().choose(with_causes(box)); }
std::optional<std::string> ask_text(const Prompt& prompt) { return front_end().ask_text(prompt); }
std::optional<std::string> ask_secret(const Prompt& prompt) { return front_end().ask_secret(prompt); }
void tone(double hertz, double duration) { front_end().tone(hertz, duration); }
void flush_keyboard() { front_end().flush_keyboard(); }
void wait_notice(std::string_view text) {
  notice_up() = std::string(text);
  front_end().wait_notice(text);
}
void wait_notice_end() {
  notice_up().reset();
  front_end().wait_notice_end();
}
std::optional<std::string> wait_notice_up() { return notice_up(); }
void progress_start(std::string_view title, int steps) {
  notice_up() = std::string();
  front_end().progress_start(title, steps);
}
void progress_step(std::string_view text) { front_end().progress_step(text); }
void progress_end() {
  notice_up().reset();
  front_end().progress_end();
}
void window_title(std::string_view title) { front_end().window_title(title); }
std::pair<int, int> desktop_size() { return front_end().desktop_size(); }

FormResult run_form(Form& form) {
  FrontEnd& fe = front_end();
  FormSession session(form, fe);
  fe.drive(session);
  if (form.on_close) form.on_close(session);
  return session.result();
}

}  // namespace ui
