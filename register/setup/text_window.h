// The register's own text window: a text file shown in a modal window with
// a pale panel, an editable text area and an OK button. Edits stay on the
// screen; nothing is written back. Esc, OK or the close box closes it; F11
// shows the key help; F10 prints the file as stored to the LPT1 printer,
// when the package configuration permits direct printing.
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// XVIDIGA_TXT([file], [title], [font], [width], [height]): the window over
// the file (default: the standard report text file), titled "KASA BLOK" and
// in "10.Fixedsys" unless given; width and height have no effect. Returns 0
// when the window has closed.
rt::Value XVIDIGA_TXT(const rt::Args& args);

// The window's key handler for any key but Esc: F11 the help box, F10 the
// direct print after a Yes; other keys nothing. Returns 0.
int text_window_key(const std::string& file, int key);

// The F11 help text: 23 lines joined by CR LF.
std::string text_window_help();

}  // namespace mostran::setup
