/*
 * Installs the process's front end, from a command-line spec or from what the standard streams
 * are, and remembers why the installed one answers nothing. Both install functions clear that
 * reason first. They then install either a terminal front end, once open_terminal has checked the
 * streams and asked the terminal whether it can draw, or a scripted one. Only unanswered() sets
 * the reason again. nobody_answers, front_end_ran_out and unused_scripted_answers read this state
 * back later, the last two by casting the installed front end to ScriptedFrontEnd.
 */
#include "platform/ui/front_end_select.h"

#include <unistd.h>

#include <cstdio>

#include "platform/ui/scripted_front_end.h"
#include "platform/ui/terminal_front_end.h"
#include "runtime/cp1250.h"

namespace ui {

namespace {

// Why the installed front end answers nothing; empty when it answers.
std::string& nobody_answers_reason() {
  // Shared by unanswered(), which sets it, and the two install functions, which clear it before
  // choosing.
  static std::string reason;
  return reason;
}

// A scripted front end given no answers, so its first question throws; its log goes to standard
// error as it is written.
std::unique_ptr<FrontEnd> unanswered(std::string why) {
  auto fe = std::make_unique<ScriptedFrontEnd>();
  fe->echo_to(stderr);
  nobody_answers_reason() = std::move(why);
  return fe;
}

// The terminal front end on standard input and output (else standard
// error); null, and why, when the terminal cannot show dialogs.
std::unique_ptr<TerminalFrontEnd> open_terminal(std::string& why) {
  if (!::isatty(STDIN_FILENO)) {
    why = "standard input is not a terminal";
    return nullptr;
  }
  // Standard output is preferred; when it is redirected (prog > out.txt at a terminal) the screen
  // is drawn on standard error instead.
  int out = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : ::isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
  if (out < 0) {
    why = "neither standard output nor standard error is a terminal";
    return nullptr;
  }
  auto terminal = std::make_unique<TerminalFrontEnd>(STDIN_FILENO, out);
  // usable() fills `why` when it refuses, and that text reaches the caller.
  if (!terminal->usable(why)) return nullptr;
  return terminal;
}

}  // namespace

rt::Status install_front_end(std::string_view spec) {
  nobody_answers_reason().clear();
  if (spec == "terminal") {
    std::string why;
    auto terminal = open_terminal(why);
    // set_front_end is not reached on failure, so the previous front end stays installed.
    if (!terminal) return rt::Status::invalid("--ui terminal: " + why);
    set_front_end(std::move(terminal));
    return rt::Status();
  }
  if (spec == "none") {
    set_front_end(unanswered("--ui none answers no question"));
    return rt::Status();
  }
  // "script:" with nothing after it fails this test and ends with the unknown-spec error below.
  if (spec.substr(0, 7) == "script:" && spec.size() > 7) {
    std::vector<std::string> lines;
    std::string error;
    if (!ScriptedFrontEnd::read_script(std::string(spec.substr(7)), lines, error))
      return rt::Status::invalid("--ui " + std::string(spec) + ": " + error);
    // The echo is set on the front end after install_script has installed it, through the
    // reference it returns.
    install_script(std::move(lines)).echo_to(stderr);
    return rt::Status();
  }
  return rt::Status::invalid("--ui takes terminal, script:FILE or none, not \"" + std::string(spec) + "\"");
}

void install_default_front_end() {
  nobody_answers_reason().clear();
  if (::isatty(STDIN_FILENO)) {
    std::string why;
    if (auto terminal = open_terminal(why)) {
      set_front_end(std::move(terminal));
      return;
    }
    // A person is there but cannot be shown a dialog: say so before the
    // first question fails.
    std::fprintf(stderr, "no dialogs on this terminal: %s; every question goes unanswered\n", why.c_str());
    set_front_end(unanswered("no dialogs on this terminal (" + why + ")"));
    return;
  }
  // Without a terminal on standard input no terminal is tried at all, even if standard output is
  // one.
  set_front_end(unanswered("there is no terminal; run with --ui script:FILE to give the answers"));
}

std::string nobody_answers() { return nobody_answers_reason(); }

bool front_end_ran_out() {
  // Any other front end fails the cast, so a terminal never counts as having run out.
  auto* scripted = dynamic_cast<ScriptedFrontEnd*>(&front_end());
  return scripted != nullptr && scripted->exhausted();
}

std::vector<std::string> unused_scripted_answers() {
  auto* scripted = dynamic_cast<ScriptedFrontEnd*>(&front_end());
  std::vector<std::string> unused;
  if (scripted)
    for (const std::string& line : scripted->unused()) unused.push_back(rt::cp1250_to_utf8(line));
  return unused;
}

}  // namespace ui
