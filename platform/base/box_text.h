// How the base library's boxes break their texts into lines.
//  - The C_ boxes (C_GRESKA, C_PORUKA) break at CR LF, a lone CR or a lone LF.
//  - The C__ boxes and ALERTBOX break at ";" and also at line ends (help
//    texts are passed to them joined with CR LF as well as with ";").
// Every separator starts a new line, so "a;" gives "a" and an empty line, and
// a line of blanks stays a line of blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

std::vector<std::string> split_at_line_ends(std::string_view text);
std::vector<std::string> split_at_semicolons(std::string_view text);

}  // namespace base
