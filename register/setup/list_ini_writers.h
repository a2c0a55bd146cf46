// The register's own settings for the outside text viewer: LIST.INI in the
// program folder, written anew for each kind of document with its window
// size, centred on the desktop, and its font. The file has 21 lines, each
// written as CR LF followed by the line, so it starts with an empty line and
// its last line has no line end.
//
// These are the register library's writers; the driver has writers of the
// same names with other contents, in its own namespace and export table.
#pragma once

#include <string>

#include "platform/base/text_viewer.h"
#include "runtime/value.h"

namespace mostran::setup {

using ViewerWindow = base::ViewerWindow;

// LIST.INI's whole content for `window` on a desktop of desktop_w x desktop_h.
std::string list_ini_text(const ViewerWindow& window, int desktop_w, int desktop_h);

// Each writes LIST.INI for its kind and returns NIL. Sizes: BON 320 x 650,
// NALOG 340 x 340, RACUN 840 x 660 (Lucida Console 8), RESTORAN 600 x 500,
// FUL the desktop less 80 x 160. Failures are not reported.
rt::Value LIST_BON(const rt::Args& args);
rt::Value LIST_NALOG(const rt::Args& args);
rt::Value LIST_RACUN(const rt::Args& args);
rt::Value LIST_RESTORAN(const rt::Args& args);
rt::Value LIST_FUL(const rt::Args& args);

// VIDIGA_TXT([file], [kind]): LIST.INI for the kind ("BON", "NALOG", "RACUN",
// "RESTORAN" exactly, else full screen), the file in the outside viewer
// (default: the standard report text file), then LIST.INI full screen again.
// Returns NIL.
rt::Value VIDIGA_TXT(const rt::Args& args);

}  // namespace mostran::setup
