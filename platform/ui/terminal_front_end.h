// The terminal front end: boxes and forms for a person at a terminal, drawn
// through ncursesw (terminal_screen.h). Texts (Windows-1250) are shown in the
// terminal's character set; typed characters come back as Windows-1250.
//
// Keys: Tab/Shift+Tab move between controls, and so do the arrows outside a
// radio group; a radio group is one Tab stop that opens on its chosen radio,
// the arrows move inside it and Space chooses; Space toggles a check box;
// Enter or Space presses the focused button; Enter elsewhere is the form's
// Enter (its Enter button, else the end of the form); an entry field edits
// as xBase fields do (entry_editor.h), Enter or Tab takes its text and moves
// on, and in a form with one entry field Enter takes it and is the form's
// Enter; a character the picture does not take, a key past a full field, or
// a value the field refuses, is refused at once with a beep and a message
// naming the field, and the field is marked until the next key; F4 or the
// field's own key opens its pick list; Alt+letter/digit are the accelerators
// ("&" in captions), a plain letter or digit too where no entry field has the
// focus; the arrows, Home and End scroll a text view; Esc is the form's Esc
// (its button, else the end of the form); Ctrl+Q is the window's close box.
// The key line at the bottom names the keys that act on the focused control.
//
// A form bigger than the terminal is not drawn: a screen says what size it
// needs, and the form comes back as soon as the terminal is made big enough;
// Esc leaves it. Prompts are one-field forms (prompt_form.h).
//
// When the input ends (the terminal hung up) nobody can answer: the program
// ends through the program-end hook, and the form open at that moment is not
// closed, so nothing half-typed is saved.
//
// The terminal is in raw mode and on the program's screen only while a box,
// a form or a notice is up; between them it is left as found, so the host's
// own output and an outside viewer work normally.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/front_end.h"
#include "platform/ui/terminal_canvas.h"
#include "platform/ui/terminal_screen.h"

namespace ui {

class TerminalFrontEnd : public FrontEnd {
 public:
  // Keys are read from in_fd, the screen is written to out_fd; both should be
  // the same terminal.
  TerminalFrontEnd(int in_fd, int out_fd);
  ~TerminalFrontEnd() override;

  // Whether this terminal can show forms; false with the reason otherwise.
  bool usable(std::string& why) const { return screen_->usable(why); }

  void message(const Box& box) override;
  bool question(const Box& box) override;
  int choose(const Box& box) override;
  std::optional<std::string> ask_text(const Prompt& prompt) override;
  std::optional<std::string> ask_secret(const Prompt& prompt) override;
  void drive(FormSession& session) override;
  void refreshed(const FormSession&, const std::vector<size_t>&) override {}
  void note(const FormSession&, std::string_view) override {}
  void tone(double hertz, double duration) override;
  void flush_keyboard() override;
  void wait_notice(std::string_view text) override;
  void wait_notice_end() override;
  void progress_start(std::string_view title, int steps) override;
  void progress_step(std::string_view text) override;
  void progress_end() override;
  void window_title(std::string_view) override {}
  std::pair<int, int> desktop_size() override { return {1280, 1024}; }

  // A pop-up list over what is shown, in a window of its own; the 1-based
  // row chosen or 0 when cancelled. It opens on row `current`.
  int run_list(std::string_view title, const std::vector<std::string>& rows, int current);

  // While one lives, the terminal is in raw mode on the program's screen;
  // when the last but one ends, what lies under it is shown again.
  class Hold {
   public:
    explicit Hold(TerminalFrontEnd& t);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    TerminalFrontEnd& t_;
  };

  // While one lives, `paint` draws a form under the boxes, lists and
  // notices opened over it (drawn again at every resize). REQUIRES: layers
  // end in the reverse order of their start.
  class Layer {
   public:
    Layer(TerminalFrontEnd& t, std::function<void(Canvas&)> paint);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

   private:
    TerminalFrontEnd& t_;
  };

  // A canvas of the terminal's size with the layers and the notice painted
  // (what a box opens over); blank() an empty one.
  Canvas backdrop() const;
  Canvas blank() const;
  void show(const Canvas& canvas, int cursor_row = -1, int cursor_col = -1);
  // The next key; never kKeyEof: when the input has ended the program ends.
  Key read_key();
  void beep() { screen_->beep(); }
  bool copy_to_clipboard(std::string_view cp1250) { return screen_->copy_to_clipboard(cp1250); }

 private:
  void enter_screen();
  void leave_screen();
  // A box with lines and a row of buttons; the 0-based button chosen, or -1
  // when it was closed (Esc when allowed, Ctrl+Q).
  int run_box(const Box& box, const std::vector<std::string>& buttons, bool esc_closes, int first);
  std::optional<std::string> run_prompt(const Prompt& prompt, bool secret);
  void paint_notice(Canvas& c) const;
  [[noreturn]] void hang_up();

  std::unique_ptr<TerminalScreen> screen_;
  int depth_ = 0;  // boxes, forms and notices on the program's screen
  std::vector<std::function<void(Canvas&)>> layers_;
  bool notice_ = false;
  std::string notice_text_;
  int progress_steps_ = 0;
  int progress_done_ = 0;
  std::string progress_title_;
  std::string progress_text_;
};

}  // namespace ui
