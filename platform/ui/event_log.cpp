/*
 * Turns a LogEntry into readable lines for the scripted front end's log. Texts are converted from
 * Windows-1250 to UTF-8 only here, so entries keep their stored bytes until rendered.
 */
#include "platform/ui/event_log.h"

#include "runtime/cp1250.h"

namespace ui {

const char* kind_name(LogEntry::Kind kind) {
  switch (kind) {
    case LogEntry::Kind::Box:
      return "box";
    case LogEntry::Kind::Question:
      return "question";
    case LogEntry::Kind::Choice:
      return "buttons";
    case LogEntry::Kind::Prompt:
      return "prompt";
    case LogEntry::Kind::Secret:
      return "access-code";
    case LogEntry::Kind::Form:
      return "form";
    case LogEntry::Kind::Action:
      return "action";
    case LogEntry::Kind::Refresh:
      return "refresh";
    case LogEntry::Kind::Note:
      return "note";
    case LogEntry::Kind::FormEnd:
      return "form-end";
    case LogEntry::Kind::Tone:
      return "tone";
    case LogEntry::Kind::Flush:
      return "flush";
    case LogEntry::Kind::Wait:
      return "wait";
    case LogEntry::Kind::WaitEnd:
      return "wait-end";
    case LogEntry::Kind::ProgressStart:
      return "progress";
    case LogEntry::Kind::ProgressStep:
      return "progress-step";
    case LogEntry::Kind::ProgressEnd:
      return "progress-end";
    case LogEntry::Kind::Title:
      return "title";
    case LogEntry::Kind::Unanswered:
      return "UNANSWERED";
  }
  // Reached only for a value outside the listed kinds.
  return "?";
}

std::string render(const LogEntry& e) {
  // The first line holds the kind name, then the detail, the quoted title and " -> " with the
  // answer, each only when non-empty. The lines follow, indented with "|", and then the buttons
  // numbered from 1 as "[1] ".
  std::string out = "ui: ";
  out += kind_name(e.kind);
  if (!e.detail.empty()) out += " " + rt::cp1250_to_utf8(e.detail);
  if (!e.title.empty()) out += " \"" + rt::cp1250_to_utf8(e.title) + "\"";
  if (!e.answer.empty()) out += " -> " + rt::cp1250_to_utf8(e.answer);
  out += "\n";
  for (const std::string& line : e.lines) out += "ui:   | " + rt::cp1250_to_utf8(line) + "\n";
  for (size_t i = 0; i < e.buttons.size(); ++i)
    out += "ui:   [" + std::to_string(i + 1) + "] " + rt::cp1250_to_utf8(e.buttons[i]) + "\n";
  return out;
}

}  // namespace ui
