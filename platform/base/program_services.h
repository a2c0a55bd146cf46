// Folders, file names, window placement and the program's end, as the base
// libraries give them to their callers.
#pragma once

#include <array>
#include <string>

#include "runtime/value.h"

namespace base {

// The program folder (KASA.INI, ComPort.INI, LIST.INI), without a trailing
// separator. Callers append "\KASA.INI"; the folder service takes "\" as "/".
std::string GDE_EXE();
// The data folder (the tables), without a trailing separator.
std::string GDE_SAM();

// The name of the user the program runs for: USER, else LOGNAME, else the
// account's name in the system's user database (a register started by a
// service has neither variable); empty only when all three are missing.
std::string USER_NAME();

// The report text file that text views show when they are given no file: one
// fixed name in the program folder, so a writer and a later view agree.
std::string CTXT();

// The position {x, y} that centres a window of `size` {width, height} in
// `parent` {width, height}: the halved differences, cut towards zero (a
// window larger than its parent gets a negative position).
std::array<long long, 2> CENTERPOS(const std::array<double, 2>& size, const std::array<double, 2>& parent);
// The same on two-element arrays; NIL when either is not an array of two
// numbers.
rt::Value CENTERPOS(const rt::Value& size, const rt::Value& parent);

// Ends the program at once through the program-end hook (tables and ports
// closed, status 3; in tests the hook throws rt::ProgramEnd).
[[noreturn]] void QUIT_QUIT();

}  // namespace base
