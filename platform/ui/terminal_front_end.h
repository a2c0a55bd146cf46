// The terminal front end: boxes and forms for a person at an ANSI terminal
// that speaks UTF-8. Texts (Windows-1250) are converted for display; typed
// characters come back as Windows-1250 bytes.
//
// Keys: Tab/Shift+Tab or the arrows move between controls; Enter or Space
// presses the focused button, selects the focused radio, toggles a check box;
// in an entry field Enter or Tab takes the text typed and moves on (a value
// the field refuses keeps the focus, with the reason on the bottom line); F4
// or the field's own key opens its pick list; Alt+letter/digit are the
// accelerators ("&" in captions), a plain letter or digit too where no entry
// field has the focus; Esc is the form's Esc (its button, else the end of the
// form); Ctrl+Q is the window's close box.
//
// The terminal is in raw mode and on its alternate screen only while a box,
// a form or a notice is up; between them it is left as found, so the host's
// own output and an outside viewer work normally.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/front_end.h"

namespace ui {

class TerminalFrontEnd : public FrontEnd {
 public:
  // Keys are read from in_fd, the screen is written to out_fd; both should be
  // the same terminal.
  TerminalFrontEnd(int in_fd, int out_fd);
  ~TerminalFrontEnd() override;

  void message(const Box& box) override;
  bool question(const Box& box) override;
  int choose(const Box& box) override;
  std::optional<std::string> ask_text(const Prompt& prompt) override;
  std::optional<std::string> ask_secret(const Prompt& prompt) override;
  void drive(FormSession& session) override;
  void refreshed(const FormSession&, const std::vector<size_t>&) override {}
  void note(const FormSession&, std::string_view what) override { status_ = std::string(what); }
  void tone(double hertz, double duration) override;
  void flush_keyboard() override;
  void wait_notice(std::string_view text) override;
  void wait_notice_end() override;
  void progress_start(std::string_view title, int steps) override;
  void progress_step(std::string_view text) override;
  void progress_end() override;
  void window_title(std::string_view title) override;
  std::pair<int, int> desktop_size() override { return {1280, 1024}; }

 private:
  friend class Modal;
  friend class FormDriver;

  void emit(std::string_view bytes);
  void screen_size(int& rows, int& cols) const;
  void enter_screen();
  void leave_screen();
  // A box with lines and a row of buttons; the 0-based button chosen, or -1
  // when it was closed (Esc when allowed, Ctrl+Q).
  int run_box(const Box& box, const std::vector<std::string>& buttons, bool esc_closes, int first);
  std::optional<std::string> run_prompt(const Prompt& prompt, bool secret);
  // A pop-up list; the 1-based row chosen or 0 when cancelled.
  int run_list(std::string_view title, const std::vector<std::string>& rows, int current);

  int in_;
  int out_;
  int depth_ = 0;  // boxes, forms and notices on the alternate screen
  bool notice_ = false;
  std::string status_;
  int progress_steps_ = 0;
  int progress_done_ = 0;
  std::string progress_title_;
};

}  // namespace ui
