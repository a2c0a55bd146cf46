// LIST.INI: the outside text viewer's window, font and behaviour, in the
// program folder, and the view of a text file with the settings of one of
// three kinds of window.
//
// Every write replaces the whole file (through a temporary file, so a crash
// leaves the old one) with 21 lines, each written as CR LF followed by its
// text (the file begins with an empty line and ends without a line break):
//   [Notepad2] / [Window] / <res>PosX= / <res>PosY= / <res>SizeX= /
//   <res>SizeY= / <res>Maximized=0 / [Settings] / SaveSettings=0 /
//   WordWrap=0 / WordWrapIndent=0 / HighlightCurrentLine=0 /
//   ShowLineNumbers=0 / ViewWhiteSpace=0 / EscFunction=2 / AlwaysOnTop=1 /
//   ShowToolbar=0 / ShowStatusbar=0 / [Default Text] /
//   FileNameExtensions=txt; log; doc; ini; cfg / the kind's font line
// <res> is "<desktop width>x<desktop height> ". The window is centred on the
// desktop; every number is a whole pixel count (a fractional size rounds
// half away from zero).
//
//   kind     writer           width              height
//   help     LIST_HELP(w)     w x 7               500
//   receipt  LIST_BON(any)    320                 650
//   full     LIST_FUL()       desktop - 80        desktop - 160
//
// NOTEPAD2(file, mode, width): mode "HELP" (default; width 100 when missing,
// else 1.2 x width), "BON" or "FULL", compared exactly: writes that kind,
// shows the file (default: the report text file), then writes the full kind
// again. Any other mode writes and shows nothing. Nothing here reports a
// failure.
#pragma once

#include <string>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value NOTEPAD2(const rt::Args& args);
rt::Value LIST_HELP(const rt::Args& args);
rt::Value LIST_BON(const rt::Args& args);
rt::Value LIST_FUL(const rt::Args& args);

enum class ViewKind { Help, Receipt, Full };
// The whole file for a kind on a desktop of the given size; `help_width` is
// the help kind's width in characters.
std::string list_ini_text(ViewKind kind, double help_width, int desktop_width, int desktop_height);
// Writes LIST.INI for the kind on the front end's desktop.
void write_list_ini(ViewKind kind, double help_width = 0);

}  // namespace driver::receipts
