/*
 * Plays a front end from a queue of script lines and records everything shown as LogEntry values,
 * each echoed at once when an echo stream is set. Each method records its entry first, takes the
 * next line through next_line, reads it and writes the answer back into that entry. The entry is
 * reached by its index (log_[at]), because recording may move earlier entries. A missing line
 * throws ScriptExhausted and an unfitting one ScriptMismatch; both set exhausted_ and record an
 * Unanswered entry before throwing. A form is worked through FormSession one script line per
 * action until the session ends.
 */
#include "platform/ui/scripted_front_end.h"

#include <fstream>
#include <sstream>

#include "platform/ui/control_match.h"
#include "platform/ui/form_session.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace ui {

namespace {

const char* box_kind_name(BoxKind kind) {
  switch (kind) {
    case BoxKind::Error:
      return "error";
    case BoxKind::Info:
      return "info";
    case BoxKind::Read:
      return "read";
    case BoxKind::Network:
      return "network";
    case BoxKind::Question:
      return "question";
    case BoxKind::Buttons:
      return "buttons";
  }
  return "?";
}

// An Error box with style "CB" and colour "R" gives "error style=CB colour=R"; empty style or
// colour is left out.
std::string box_detail(const Box& box) {
  std::string d = box_kind_name(box.kind);
  if (!box.style.empty()) d += " style=" + box.style;
  if (!box.colour.empty()) d += " colour=" + box.colour;
  return d;
}

// Strips blanks and tabs at both ends and a trailing carriage return, so scripts with CRLF line
// ends read the same.
std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// The log entry of a box: its title, lines and the detail line.
LogEntry box_entry(LogEntry::Kind kind, const Box& box) {
  LogEntry e;
  e.kind = kind;
  e.title = box.title;
  e.lines = box.lines;
  e.detail = box_detail(box);
  return e;
}

bool is_cancel(const std::string& line) { return same_name(line, "key ESC") || same_name(line, "key CLOSE"); }

// Checks only the lead-byte lengths and that the continuation bytes follow. For a multi-byte
// sequence, i + extra >= size means it is cut short; for a single byte the added 1 keeps the test
// false.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + extra;
  }
  return true;
}

// The value text of "set NAME VALUE": a quoted literal is unquoted (escapes
// as the host's literals have them), anything else is taken as written.
std::string value_text(const std::string& rest) {
  // Needs at least two characters with quotes at both ends: "\"abc\"" gives abc, while abc or a
  // lone quote come back unchanged.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return rest;
  std::string inner = rest.substr(1, rest.size() - 2);
  if (inner.find('\\') == std::string::npos) return inner;
  // Escapes (\xNN, \", \\) as the host's literals have them; the line is
  // already Windows-1250, the literal reader takes UTF-8.
  rt::Value v;
  // When the literal does not parse as text, the whole line comes back, quotes included.
  if (rt::parse_literal(rt::cp1250_to_utf8(rest), v).ok() && v.is_text()) return v.as_text();
  return rest;
}

// Splits "verb rest" at the first blank.
void split_verb(const std::string& line, std::string& verb, std::string& rest) {
  // The verb is upper-cased, so "set", "Set" and "SET" match alike; a line without a blank has an
  // empty rest.
  size_t sp = line.find(' ');
  verb = rt::upper_ascii(line.substr(0, sp));
  rest = sp == std::string::npos ? "" : trim(line.substr(sp + 1));
}

const char* outcome_name(FormSession::Outcome o) {
  switch (o) {
    case FormSession::Outcome::Done:
      return "done";
    case FormSession::Outcome::Refused:
      return "refused";
    case FormSession::Outcome::NotApplicable:
      return "ignored";
  }
  return "?";
}

const char* end_name(EndReason r) {
  switch (r) {
    case EndReason::Button:
      return "button";
    case EndReason::Key:
      return "key";
    case EndReason::CloseBox:
      return "close-box";
    case EndReason::Action:
      return "action";
  }
  return "?";
}

}  // namespace

// Each line goes through add(), so blank and comment lines never reach the queue.
ScriptedFrontEnd::ScriptedFrontEnd(std::vector<std::string> lines) {
  for (std::string& l : lines) add(std::move(l));
}

// Reads the whole file as bytes and splits it into lines without trimming them. When the whole
// file is valid UTF-8, each line must convert exactly to Windows-1250, and the first that fails is
// named with its line number. Otherwise the bytes are taken as Windows-1250 already. One invalid
// byte anywhere switches the whole file to that reading.
bool ScriptedFrontEnd::read_script(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string all = ss.str();
  const bool utf8 = valid_utf8(all);
  std::string line;
  std::istringstream split(all);
  for (int number = 1; std::getline(split, line); ++number) {
    // A UTF-8 script holds only what Windows-1250 can: a Cyrillic answer
    // would reach the register as "?".
    if (utf8) {
      rt::Status converted = rt::utf8_to_cp1250_exact(line, line, "the line");
      if (!converted.ok()) {
        error = path + ":" + std::to_string(number) + ": " + converted.message();
        return false;
      }
    }
    lines.push_back(line);
  }
  return true;
}

// Lines are stored trimmed; empty ones and those starting with "#" after trimming ("  # note") are
// dropped.
void ScriptedFrontEnd::add(std::string line) {
  std::string t = trim(line);
  if (t.empty() || t[0] == '#') return;
  lines_.push_back(std::move(t));
}

std::string ScriptedFrontEnd::transcript() const {
  std::string out;
  for (const LogEntry& e : log_) out += render(e);
  return out;
}

// The echo is flushed per entry, so the log already shows this entry when a throw follows it.
LogEntry& ScriptedFrontEnd::record(LogEntry entry) {
  log_.push_back(std::move(entry));
  if (echo_) {
    std::string text = render(log_.back());
    std::fwrite(text.data(), 1, text.size(), echo_);
    std::fflush(echo_);
  }
  return log_.back();
}

// Recording happens before the throw, so the transcript ends with the question that found no
// answer.
std::string ScriptedFrontEnd::next_line(const LogEntry& asked) {
  if (lines_.empty()) {
    exhausted_ = true;
    // Copies first: recording may move the entry `asked` refers to.
    std::string what = kind_name(asked.kind);
    std::string title = asked.title;
    LogEntry e;
    e.kind = LogEntry::Kind::Unanswered;
    e.detail = "no answer left for this " + what;
    e.title = title;
    record(std::move(e));
    throw ScriptExhausted("ui script exhausted: no answer for the " + what + " \"" + rt::cp1250_to_utf8(title) + "\"");
  }
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

// Never returns: it always throws, so code after a mismatch call in the callers runs only for
// lines that fit.
void ScriptedFrontEnd::mismatch(const std::string& line, const std::string& why, const std::string& title) {
  exhausted_ = true;
  LogEntry e;
  e.kind = LogEntry::Kind::Unanswered;
  e.detail = "script line does not fit: " + why;
  e.title = title;
  e.answer = line;
  record(std::move(e));
  throw ScriptMismatch("ui script answer \"" + rt::cp1250_to_utf8(line) + "\" fits nothing on \"" +
                       rt::cp1250_to_utf8(title) + "\": " + why);
}

// The line's content is not looked at; any line closes the box.
void ScriptedFrontEnd::message(const Box& box) {
  size_t at = log_.size();
  record(box_entry(LogEntry::Kind::Box, box));
  next_line(log_[at]);  // any line closes it
}

// The returned reference points at the front end the process slot now owns.
ScriptedFrontEnd& install_script(std::vector<std::string> lines) {
  auto fe = std::make_unique<ScriptedFrontEnd>(std::move(lines));
  ScriptedFrontEnd& installed = *fe;
  set_front_end(std::move(fe));
  return installed;
}

bool ScriptedFrontEnd::question(const Box& box) {
  size_t at = log_.size();
  record(box_entry(LogEntry::Kind::Question, box));
  std::string line = next_line(log_[at]);
  std::string u = rt::upper_ascii(line);
  bool yes;
  // Compared upper-cased: 1, Y, YES, DA and D mean yes; 2, N, NO, NE or a cancel key line mean no.
  if (u == "1" || u == "Y" || u == "YES" || u == "DA" || u == "D")
    yes = true;
  else if (u == "2" || u == "N" || u == "NO" || u == "NE" || is_cancel(line))
    yes = false;
  else
    mismatch(line, "a yes/no box takes 1/Y or 2/N", box.title);
  log_[at].answer = yes ? "yes" : "no";
  return yes;
}

int ScriptedFrontEnd::choose(const Box& box) {
  LogEntry e = box_entry(LogEntry::Kind::Choice, box);
  e.buttons = box.buttons;
  size_t at = log_.size();
  record(std::move(e));
  std::string line = next_line(log_[at]);
  // Tried in order: a cancel or "0" gives 0; a one-button box takes any line as 1; a number over
  // the button count fails, e.g. "4" against three buttons; anything else must match a caption.
  int chosen = -1;
  if (is_cancel(line) || line == "0") {
    chosen = 0;
  } else if (box.buttons.size() == 1) {
    chosen = 1;  // a box with one button takes any line
  } else if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos && line.size() < 6) {
    chosen = std::stoi(line);
    if (static_cast<size_t>(chosen) > box.buttons.size()) chosen = -1;
  } else {
    for (size_t i = 0; i < box.buttons.size(); ++i)
      if (same_caption(box.buttons[i], line)) {
        chosen = static_cast<int>(i) + 1;
        break;
      }
  }
  if (chosen < 0) mismatch(line, "no such button in the row", box.title);
  log_[at].answer = std::to_string(chosen);
  return chosen;
}

std::optional<std::string> ScriptedFrontEnd::ask_text(const Prompt& prompt) {
  LogEntry e;
  e.kind = LogEntry::Kind::Prompt;
  e.title = prompt.title;
  if (!prompt.label.empty()) e.lines.push_back(prompt.label);
  if (!prompt.initial.empty()) e.detail = "initial \"" + prompt.initial + "\"";
  size_t at = log_.size();
  record(std::move(e));
  std::string line = next_line(log_[at]);
  if (is_cancel(line)) {
    log_[at].answer = "cancelled";
    return std::nullopt;
  }
  // Cut to the prompt's width in bytes: width 5 and "\"abcdefg\"" give "abcde".
  std::string text = value_text(line);
  if (prompt.width > 0 && text.size() > prompt.width) text.resize(prompt.width);
  log_[at].answer = "\"" + text + "\"";
  return text;
}

std::optional<std::string> ScriptedFrontEnd::ask_secret(const Prompt& prompt) {
  LogEntry e;
  e.kind = LogEntry::Kind::Secret;
  e.title = prompt.title;
  if (!prompt.label.empty()) e.lines.push_back(prompt.label);
  size_t at = log_.size();
  record(std::move(e));
  std::string line = next_line(log_[at]);
  if (is_cancel(line)) {
    log_[at].answer = "cancelled";
    return std::nullopt;
  }
  // Unlike ask_text, the returned secret is not cut to the prompt's width.
  log_[at].answer = "****";  // a secret is never recorded
  return value_text(line);
}

// Opens with a snapshot of the controls; each script line is one action, and refreshes and notes
// raised by the session land between them.
void ScriptedFrontEnd::drive(FormSession& session) {
  LogEntry open;
  open.kind = LogEntry::Kind::Form;
  open.title = session.form().title;
  open.lines = session.snapshot();
  size_t at = log_.size();
  record(std::move(open));
  // A throw from next_line or apply leaves this loop, so a form that runs out of answers gets no
  // FormEnd entry.
  while (!session.ended()) {
    std::string line = next_line(log_[at]);
    apply(session, line);
  }
  LogEntry end;
  end.kind = LogEntry::Kind::FormEnd;
  end.title = session.form().title;
  const FormResult& r = session.result();
  end.detail = std::string("by ") + end_name(r.reason);
  if (!r.control.empty())
    end.detail += " \"" + r.control + "\"";
  else if (r.key != kKeyNone && r.key != kKeyClose)
    end.detail += " " + key_name(r.key);
  record(std::move(end));
}

// The line is recorded as an Action before it is tried, so a mismatch's Unanswered entry follows
// the line that caused it.
void ScriptedFrontEnd::apply(FormSession& session, const std::string& line) {
  std::string verb, rest;
  split_verb(line, verb, rest);
  LogEntry act;
  act.kind = LogEntry::Kind::Action;
  act.title = line;
  size_t at = log_.size();
  record(std::move(act));

  FormSession::Outcome outcome = FormSession::Outcome::NotApplicable;
  if (verb == "SET") {
    size_t sp = rest.find(' ');
    std::string name = rest.substr(0, sp);
    // The name runs to the first blank and the value is the trimmed rest, so "set Ime  Pera" sets
    // Ime to "Pera".
    std::string value = sp == std::string::npos ? "" : trim(rest.substr(sp + 1));
    int i = session.find(name);
    if (i < 0) mismatch(line, "the form has no control \"" + name + "\"", session.form().title);
    const Control& c = session.form().controls[static_cast<size_t>(i)];
    if (c.kind == ControlKind::Radio) {
      // Select the radio of that binding whose value reads as VALUE.
      rt::Value wanted;
      // A value that parses as a literal is compared as that literal; anything else is compared as
      // text.
      if (!rt::parse_literal(value, wanted).ok()) wanted = rt::Value(value_text(value));
      int r = session.find_radio(static_cast<size_t>(i), wanted);
      if (r < 0) mismatch(line, "no radio of \"" + name + "\" has that value", session.form().title);
      if (session.can_focus(static_cast<size_t>(r))) session.focus(static_cast<size_t>(r));
      outcome = session.click(static_cast<size_t>(r));
    } else {
      if (session.can_focus(static_cast<size_t>(i))) session.focus(static_cast<size_t>(i));
      outcome = session.type(static_cast<size_t>(i), value_text(value));
    }
  } else if (verb == "PICK") {
    // "pick 3" or "pick LIST 3": the row number follows the last blank and a name, if any, comes
    // before it.
    std::string name, number = rest;
    size_t sp = rest.rfind(' ');
    if (sp != std::string::npos) {
      name = trim(rest.substr(0, sp));
      number = trim(rest.substr(sp + 1));
    }
    // At most six digits, so std::stoi below stays within int.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6)
      mismatch(line, "pick takes a row number", session.form().title);
    int i = -1;
    if (!name.empty()) {
      i = session.find(name);
    } else {
      // Without a name, the first control that has a pick list takes the pick.
      for (size_t k = 0; k < session.size(); ++k)
        if (session.has_pick_list(k)) {
          i = static_cast<int>(k);
          break;
        }
    }
    if (i < 0 || !session.has_pick_list(static_cast<size_t>(i)))
      mismatch(line, "the form has no such list", session.form().title);
    if (session.can_focus(static_cast<size_t>(i))) session.focus(static_cast<size_t>(i));
    outcome = session.pick(static_cast<size_t>(i), std::stoi(number));
  } else if (verb == "KEY") {
    std::optional<Key> k = key_from_name(rest);
    if (!k) mismatch(line, "unknown key", session.form().title);
    outcome = session.key(*k);
  } else if (verb == "PRESS") {
    int i = session.find(rest);
    if (i < 0) mismatch(line, "the form has no control \"" + rest + "\"", session.form().title);
    if (session.can_focus(static_cast<size_t>(i))) session.focus(static_cast<size_t>(i));
    outcome = session.click(static_cast<size_t>(i));
  } else if (verb == "CLOSE" && rest.empty()) {
    session.close_box();
    outcome = FormSession::Outcome::Done;
  } else {
    mismatch(line, "a form takes set, pick, key, press or close", session.form().title);
  }
  // Refused and ignored actions are recorded but do not stop the script.
  log_[at].answer = outcome_name(outcome);
}

void ScriptedFrontEnd::refreshed(const FormSession& session, const std::vector<size_t>& controls) {
  LogEntry e;
  e.kind = LogEntry::Kind::Refresh;
  e.title = session.form().title;
  std::vector<std::string> all = session.snapshot();
  // Only the listed controls' snapshot lines are logged; indexes past the snapshot are skipped.
  for (size_t i : controls)
    if (i < all.size()) e.lines.push_back(all[i]);
  record(std::move(e));
}

void ScriptedFrontEnd::note(const FormSession& session, std::string_view what) {
  LogEntry e;
  e.kind = LogEntry::Kind::Note;
  e.title = session.form().title;
  e.detail = std::string(what);
  record(std::move(e));
}

void ScriptedFrontEnd::tone(double hertz, double duration) {
  LogEntry e;
  e.kind = LogEntry::Kind::Tone;
  char buf[64];
  // 440 Hz for 9 gives "440 Hz 9"; with duration 0 it gives "440 Hz".
  if (duration > 0)
    std::snprintf(buf, sizeof buf, "%g Hz %g", hertz, duration);
  else
    std::snprintf(buf, sizeof buf, "%g Hz", hertz);
  e.detail = buf;
  record(std::move(e));
}

void ScriptedFrontEnd::flush_keyboard() { record(LogEntry{LogEntry::Kind::Flush, {}, {}, {}, {}, {}}); }

void ScriptedFrontEnd::wait_notice(std::string_view text) {
  // The text goes into the entry's title, the second field.
  record(LogEntry{LogEntry::Kind::Wait, std::string(text), {}, {}, {}, {}});
}

void ScriptedFrontEnd::wait_notice_end() { record(LogEntry{LogEntry::Kind::WaitEnd, {}, {}, {}, {}, {}}); }

void ScriptedFrontEnd::progress_start(std::string_view title, int steps) {
  // The title is the second field and the step count goes into the sixth, the detail, as e.g. "5
  // steps".
  record(LogEntry{LogEntry::Kind::ProgressStart, std::string(title), {}, {}, {}, std::to_string(steps) + " steps"});
}

void ScriptedFrontEnd::progress_step(std::string_view text) {
  record(LogEntry{LogEntry::Kind::ProgressStep, std::string(text), {}, {}, {}, {}});
}

void ScriptedFrontEnd::progress_end() { record(LogEntry{LogEntry::Kind::ProgressEnd, {}, {}, {}, {}, {}}); }

void ScriptedFrontEnd::window_title(std::string_view title) {
  record(LogEntry{LogEntry::Kind::Title, std::string(title), {}, {}, {}, {}});
}

}  // namespace ui
