#include "platform/ui/front_end_select.h"

#include <unistd.h>

#include <cstdio>

#include "platform/ui/scripted_front_end.h"
#include "platform/ui/terminal_front_end.h"
#include "runtime/cp1250.h"

namespace ui {

namespace {

std::unique_ptr<FrontEnd> unanswered() {
  auto fe = std::make_unique<ScriptedFrontEnd>();
  fe->echo_to(stderr);
  return fe;
}

}  // namespace

rt::Status install_front_end(std::string_view spec) {
  if (spec == "terminal") {
    if (!::isatty(STDIN_FILENO)) return rt::Status::invalid("--ui terminal: standard input is not a terminal");
    int out = ::isatty(STDOUT_FILENO) ? STDOUT_FILENO : ::isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
    if (out < 0) return rt::Status::invalid("--ui terminal: neither standard output nor standard error is a terminal");
    auto terminal = std::make_unique<TerminalFrontEnd>(STDIN_FILENO, out);
    std::string why;
    if (!terminal->usable(why)) return rt::Status::invalid("--ui terminal: " + why);
    set_front_end(std::move(terminal));
    return rt::Status();
  }
  if (spec == "none") {
    set_front_end(unanswered());
    return rt::Status();
  }
  if (spec.substr(0, 7) == "script:" && spec.size() > 7) {
    std::vector<std::string> lines;
    std::string error;
    if (!ScriptedFrontEnd::read_script(std::string(spec.substr(7)), lines, error))
      return rt::Status::invalid("--ui " + std::string(spec) + ": " + error);
    install_script(std::move(lines)).echo_to(stderr);
    return rt::Status();
  }
  return rt::Status::invalid("--ui takes terminal, script:FILE or none, not \"" + std::string(spec) + "\"");
}

void install_default_front_end() {
  if (::isatty(STDIN_FILENO) && install_front_end("terminal").ok()) return;
  set_front_end(unanswered());
}

bool front_end_ran_out() {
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
