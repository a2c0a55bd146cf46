/*
 * Counts each answer frame an exchange passed over and, when KASA_LINK_LOG names a file, appends
 * one line per frame with the reason and both frames in hex.
 */
#include "driver/link/link_log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/folders.h"

namespace driver::link {
namespace {

// Shared by every call in the process and never reset, so each line carries the running total.
long g_dropped = 0;

const char* reason(AnswerFit why) {
  switch (why) {
    case AnswerFit::OtherSequence:
      return "another sequence";
    case AnswerFit::OtherCommand:
      return "another command";
    case AnswerFit::WrongCheck:
      return "check bytes";
    case AnswerFit::WrongLength:
      return "length";
    case AnswerFit::Fits:
      break;
  }
  // Reached only for Fits, which callers must not pass.
  return "fits";
}

}  // namespace

void log_dropped_answer(AnswerFit why, std::string_view sent, std::string_view frame) {
  ++g_dropped;
  const char* path = std::getenv("KASA_LINK_LOG");
  // The count has already risen, so dropped_answers() stays right with logging off.
  if (path == nullptr || *path == '\0') return;
  std::string line = "dropped " + std::to_string(g_dropped) + " (" + reason(why) + "): sent " + hex_text(sent) +
                     "; got " + hex_text(frame) + "\n";
  (void)rt::append_to_log(path, line);
}

long dropped_answers() { return g_dropped; }

}  // namespace driver::link
