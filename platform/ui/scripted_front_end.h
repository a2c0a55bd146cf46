// The scripted front end: answers every question from a list of lines, in the
// order the questions come, and records everything shown in one ordered log.
// It never waits. A question with no line left, or a line that does not fit
// the question, throws ScriptExhausted / ScriptMismatch: the test (or `kasa`)
// fails loudly at that point instead of hanging.
//
// The script, one answer per line:
//   a box with one button      any line (by habit "1")
//   a yes/no box               "1" or "Y" for yes, "2" or "N" for no
//   a row of buttons           the button's number or its caption; "0" closes
//                              (a row of one button takes any line)
//   an entry or access prompt  the text itself ("" for the empty text)
//   a form                     actions, one per line, until one ends it:
//       set NAME VALUE    type VALUE into the control NAME (a "quoted" text
//                         literal or the bare rest of the line); for radios
//                         bound to NAME, select the one whose value is VALUE
//       pick [NAME] N     choose row N of a pick list or list box
//       key KEY           F1..F12, ESC, ENTER, ALT+x, CTRL+F12, CLOSE
//       press CAPTION     click a button, radio or check box by caption/name
//       close             the window's close box
// "key ESC" also cancels a prompt, answers no, and closes a button row.
// Lines starting with "#" and empty lines are skipped.
#pragma once

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/event_log.h"
#include "platform/ui/front_end.h"
#include "runtime/errors.h"

namespace ui {

// Both stop the run: no export boundary turns them into a run-time error.
// Thrown when a question finds no answer left.
struct ScriptExhausted : rt::RunStopped {
  explicit ScriptExhausted(const std::string& what) : rt::RunStopped(what) {}
};

// Thrown when the next line cannot answer the question asked (a caption that
// no button has, "press" on a form without that control, an unknown verb).
struct ScriptMismatch : rt::RunStopped {
  explicit ScriptMismatch(const std::string& what) : rt::RunStopped(what) {}
};

class ScriptedFrontEnd : public FrontEnd {
 public:
  explicit ScriptedFrontEnd(std::vector<std::string> lines = {});

  // Reads a script file (UTF-8 or Windows-1250; UTF-8 is converted to
  // Windows-1250). False with a reason when it cannot be read.
  [[nodiscard]] static bool read_script(const std::string& path, std::vector<std::string>& lines, std::string& error);

  // Appends answers.
  void add(std::string line);
  // Writes every log entry to `out` as it happens (UTF-8), e.g. stderr.
  void echo_to(std::FILE* out) { echo_ = out; }

  const std::vector<LogEntry>& log() const { return log_; }
  std::string transcript() const;
  size_t remaining() const { return lines_.size(); }
  // The answers no question has taken yet, in order.
  std::vector<std::string> unused() const { return {lines_.begin(), lines_.end()}; }
  // True once a question found no answer, or a line that fit nothing on it.
  bool exhausted() const { return exhausted_; }

  void message(const Box& box) override;
  bool question(const Box& box) override;
  int choose(const Box& box) override;
  std::optional<std::string> ask_text(const Prompt& prompt) override;
  std::optional<std::string> ask_secret(const Prompt& prompt) override;
  void drive(FormSession& session) override;
  void refreshed(const FormSession& session, const std::vector<size_t>& controls) override;
  void note(const FormSession& session, std::string_view what) override;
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
  LogEntry& record(LogEntry entry);
  // The next answer for the question in `asked` (already recorded).
  std::string next_line(const LogEntry& asked);
  // Stops the run: line fits nothing on the box or form titled `title`.
  [[noreturn]] void mismatch(const std::string& line, const std::string& why, const std::string& title);
  void apply(FormSession& session, const std::string& line);

  std::deque<std::string> lines_;
  std::vector<LogEntry> log_;
  std::FILE* echo_ = nullptr;
  bool exhausted_ = false;
};

// Makes a scripted front end with these answers the process's front end and
// returns it; it lives until another front end is installed.
ScriptedFrontEnd& install_script(std::vector<std::string> lines);

}  // namespace ui
