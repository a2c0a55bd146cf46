// Marker files: a file whose mere presence is a setting that a program outside
// the register looks for. Its content records when and by which program it
// was made (today's date in the process's date format, a blank, the full path
// of the running program, no line end); nothing reads it.
#pragma once

#include <string>
#include <string_view>

namespace settings::dialogs {

// The marker's content as it would be written now.
std::string marker_content();

// Writes the marker anew (replacing any content); false when it cannot.
[[nodiscard]] bool write_marker(const std::string& path);

// Erases the marker, whatever the case of its name on disk; a missing marker
// is no error. False when one exists and cannot be removed.
[[nodiscard]] bool erase_marker(const std::string& path);

}  // namespace settings::dialogs
