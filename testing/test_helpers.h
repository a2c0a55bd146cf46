// Tests only. What many tests do the same way: read and write a whole file,
// compare what the scripted front end recorded, start fpsim behind a port.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/scripted_front_end.h"
#include "testing/files.h"
#include "platform/serial/line_clock.h"
#include "tools/fpsim/fpsim_fixture.h"

namespace testkit {

// One recorded box, question, choice or tone as a test compares it: the
// kind ("box", "question", "choice", "tone"), the detail as the log writes it
// ("error", "info", "440 Hz"), the title and the lines.
struct Seen {
  std::string kind;
  std::string detail;
  std::string title;
  std::vector<std::string> lines;
  friend bool operator==(const Seen&, const Seen&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << "{" << s.kind << " " << s.detail << " \"" << s.title << "\"";
  for (const std::string& line : s.lines) out << " | " << line;
  return out << "}";
}

// What the front end recorded, boxes, questions, choices and tones only (no
// form traffic), in order.
inline std::vector<Seen> seen(const ui::ScriptedFrontEnd& fe) {
  std::vector<Seen> out;
  for (const ui::LogEntry& e : fe.log()) {
    switch (e.kind) {
      case ui::LogEntry::Kind::Box:
        out.push_back({"box", e.detail, e.title, e.lines});
        break;
      case ui::LogEntry::Kind::Question:
        out.push_back({"question", e.detail, e.title, e.lines});
        break;
      case ui::LogEntry::Kind::Choice:
        out.push_back({"choice", e.detail, e.title, e.lines});
        break;
      case ui::LogEntry::Kind::Tone:
        out.push_back({"tone", e.detail, "", {}});
        break;
      default:
        break;
    }
  }
  return out;
}

// The boxes recorded so far, as the log holds them.
inline std::vector<ui::LogEntry> boxes(const ui::ScriptedFrontEnd& fe) {
  std::vector<ui::LogEntry> out;
  for (const ui::LogEntry& e : fe.log())
    if (e.kind == ui::LogEntry::Kind::Box) out.push_back(e);
  return out;
}

// fpsim started with these options ("--model", "DP55") behind serial port
// `port` (KASA_COMn names its terminal), on time shared with the test: the
// serial line's clock is the simulator's from now on (the process-state guard
// puts the system's back), so a silent or busy device costs no real time.
// Fails the test when it does not start.
inline void start_fpsim(std::unique_ptr<fpsim::Harness>& sim, int port, const std::vector<std::string>& options = {}) {
  sim = std::make_unique<fpsim::Harness>(std::vector<std::string>{}, options, fpsim::Harness::Time::Shared);
  ASSERT_TRUE(sim->ok()) << sim->error();
  sim->attach_port(port);
  serial::set_line_clock(sim->line_clock());
}

}  // namespace testkit
