// The line end of the register's log and of the texts its boxes and windows
// show: CR LF.
#pragma once

namespace mostran::setup {

inline constexpr const char* kCrLf = "\r\n";

}  // namespace mostran::setup
