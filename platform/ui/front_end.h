// The front end: whatever shows boxes and forms to the user and takes the
// answers. One front end is installed per process; the libraries reach it
// through the free functions below. Two exist: the scripted one (answers
// from a list, records everything, never waits) and the terminal one (a
// person at a terminal, drawn with ncursesw).
//
// Every call is modal: it returns when the user has answered or closed the
// box. Texts are Windows-1250 bytes; a front end converts them for display.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"

namespace ui {

enum class BoxKind {
  Error,     // an error message, one button
  Info,      // an information message, one button
  Read,      // a longer text to read (results, help), one button
  Network,   // a table is in use over the network, one button
  Question,  // yes or no
  Buttons,   // a row of push buttons
};

struct Box {
  BoxKind kind = BoxKind::Info;
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;  // BoxKind::Buttons only
  // Kept as given: style letters ("A", "C", "CB", "H"), colour letter ("R", "B").
  std::string style;
  std::string colour;
};

struct Prompt {
  std::string title;
  std::string label;
  std::string initial;  // shown and edited; ignored for access codes
  size_t width = 0;     // characters; 0: no limit
};

enum class EndReason {
  Button,    // a push button ended the form (its action or "ends the form")
  Key,       // a key that no control takes ended it (Esc, Enter)
  CloseBox,  // the window's close box (or the terminal's close key)
  Action,    // a callback ended it (FormSession::end) outside a button press
};

struct FormResult {
  EndReason reason = EndReason::CloseBox;
  std::string control;  // the button's caption (without "&") or name
  Key key = kKeyNone;   // the key that ended it, when one did
};

class FormSession;

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // A box with one button; returns when it is closed.
  virtual void message(const Box& box) = 0;
  // True for yes. Closing the box counts as no.
  virtual bool question(const Box& box) = 0;
  // The 1-based number of the chosen button; 0 when closed without a choice.
  virtual int choose(const Box& box) = 0;
  // A line of text; nullopt when cancelled.
  virtual std::optional<std::string> ask_text(const Prompt& prompt) = 0;
  // A secret (an access code): never shown, never recorded; nullopt when
  // cancelled.
  virtual std::optional<std::string> ask_secret(const Prompt& prompt) = 0;
  // Lets the user work the form until the session has ended.
  virtual void drive(FormSession& session) = 0;
  // The session shows changed controls (callbacks asked for a refresh).
  virtual void refreshed(const FormSession& session, const std::vector<size_t>& controls) = 0;
  // Something the front end records but need not show: a refused entry.
  virtual void note(const FormSession& session, std::string_view what) = 0;

  // A tone of `hertz`; duration in 1/18 s, 0 when not given.
  virtual void tone(double hertz, double duration) = 0;
  // Drops keystrokes typed ahead.
  virtual void flush_keyboard() = 0;
  // A notice that work is going on; returns at once. An empty text is allowed.
  virtual void wait_notice(std::string_view text) = 0;
  virtual void wait_notice_end() = 0;
  // A progress bar: start with the number of steps, one call per step, end.
  virtual void progress_start(std::string_view title, int steps) = 0;
  virtual void progress_step(std::string_view text) = 0;
  virtual void progress_end() = 0;
  // The application window's title.
  virtual void window_title(std::string_view title) = 0;
  // The desktop's size in pixels {width, height}.
  virtual std::pair<int, int> desktop_size() = 0;
};

// The installed front end. Until one is installed, a scripted front end with
// no answers stands in: it records and fails every question loudly.
FrontEnd& front_end();
// Installs fe for the whole process and returns the previous one.
std::unique_ptr<FrontEnd> set_front_end(std::unique_ptr<FrontEnd> fe);

// Shorthands on the installed front end.
void message(const Box& box);
bool question(const Box& box);
int choose(const Box& box);
std::optional<std::string> ask_text(const Prompt& prompt);
std::optional<std::string> ask_secret(const Prompt& prompt);
void tone(double hertz, double duration = 0);
void flush_keyboard();
void wait_notice(std::string_view text = {});
void wait_notice_end();
// The text of the wait notice these shorthands have put up (a progress bar
// is one with an empty text); nothing while none is up. So a notice shown
// over another can give the screen back as it found it.
std::optional<std::string> wait_notice_up();
void progress_start(std::string_view title, int steps);
void progress_step(std::string_view text = {});
void progress_end();
void window_title(std::string_view title);
std::pair<int, int> desktop_size();

// Runs the form modally on the installed front end: shows it, lets the user
// work it until it ends, runs its on_close, and says how it ended. A callback
// may run another form from inside; that one runs on top and returns first.
FormResult run_form(Form& form);

}  // namespace ui
