// LISTAJ: shows a text file in the outside text viewer.
//
// The viewer is the program named by the environment setting KASA_VIEWER: a
// full path, or a name taken in the program folder; never looked up on the
// search path. It is started with the argument vector {viewer, file} (no
// shell, so no byte of the file name is interpreted) and LISTAJ waits until
// it ends, so the viewer reads LIST.INI before anyone rewrites it.
// With no viewer configured the front end shows the file's path instead; a
// viewer that cannot be started gets an error box naming it and the cause.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The callers' second (empty) and third (false) arguments carry nothing.
void LISTAJ(std::string_view file);

// The viewer's full path from the setting; empty when none is configured.
std::string configured_viewer();

}  // namespace base
