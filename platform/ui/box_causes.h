// The cause at the end of a box line, in the language of the box.
//
// Boxes are Serbian; the causes they show come from lower layers in English:
// the system's error texts ("No space left on device") and the table
// engine's and the file services' own ("SP_OB_S.NTX: no such file"). Every
// box the front end shows passes its lines through here, so a box names the
// causes in Serbian wherever it got them.
//
// The table engine gives its causes as ids with their arguments
// (runtime/cause.h): a status that carries one is told from the id's
// Serbian row (engine_causes.h) with the engine's names and numbers put in,
// and a cause inside it (the system's reason) in turn.
//
// The other common causes are found as phrases:
//   - a missing file, folder, table or index;
//   - no permission (denied, a read-only file or file system);
//   - a full disk (no space left, quota exceeded);
//   - a device, table or record in use by someone else;
//   - a folder, FIFO or device where a file was expected, a file too large;
//   - every other reason the system gives for a file, a folder or a device
//     (not a folder, too many links, an input/output error, ...).
// A line that names one of these keeps its leading names (a file, a path,
// one-word labels: the segments before ": " that hold no blank or hold a
// "/") and takes the Serbian cause in place of the rest; the English words
// in between only said what was being done. Any other line is kept as it
// is. Statuses, standard error and logs are not touched.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Status;
struct Said;
}

namespace ui {

// A failed status's message as a box tells it: the engine's cause from its
// id and arguments, any other message as the line overload tells it. The
// files a status names are spelled as the file system spells them (UTF-8)
// and are shown so (rt::shown_path), never read as Windows-1250.
std::string serbian_cause(const rt::Status& st);
// The engine's cause as a box tells it.
std::string serbian_cause(const rt::Said& said);

// `line` (Windows-1250) with its cause in Serbian when it is a common one.
std::string serbian_cause(std::string_view line);

}  // namespace ui
