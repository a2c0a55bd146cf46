// The scripted front end's record: one entry per box, question, prompt, form,
// form action, refresh, tone, keyboard flush, notice, progress step and
// window title, in the order they happened. Texts stay Windows-1250 bytes;
// render() gives UTF-8 for people.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct LogEntry {
  enum class Kind {
    Box,       // a one-button box: detail = error/info/read/network
    Question,  // yes/no: answer "yes" or "no"
    Choice,    // a row of buttons: lines then buttons; answer the number
    Prompt,    // an entry prompt: answer the text (nothing when cancelled)
    Secret,    // an access-code prompt: answer "****" or "cancelled"
    Form,      // a form opened: lines = snapshot of its controls
    Action,    // a script line worked on the open form: answer = outcome
    Refresh,   // lines = snapshot of the refreshed controls
    Note,      // something the form refused
    FormEnd,   // detail = how it ended
    Tone,      // detail = "2000 Hz"
    Flush,     // keyboard type-ahead dropped
    Wait,      // wait notice on (title = text)
    WaitEnd,
    ProgressStart,
    ProgressStep,
    ProgressEnd,
    Title,       // window title
    Unanswered,  // the script ran out (or did not fit) here
  };
  Kind kind;
  std::string title;
  std::vector<std::string> lines;
  std::vector<std::string> buttons;
  std::string answer;
  std::string detail;  // box kind, style and colour; tone; end reason
};

// "box", "question", ... as written in the rendered log.
const char* kind_name(LogEntry::Kind kind);
// The entry as UTF-8 text, one or more lines, each ending in "\n".
std::string render(const LogEntry& entry);

}  // namespace ui
