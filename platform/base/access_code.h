// Access codes of levels 3, 7 and 9 (register set-up, device service, the
// work-list write-back and the like).
//
// A level's code is kept only as a crypt(3) SHA-512 hash ("$6$...") in the
// program folder's SIFRE.INI, section [SIFRE], key nivo3 / nivo7 / nivo9; the
// file is created with mode 0600. No code is built in: a level without a hash
// is refused with a box that says how to set one. Codes are never shown,
// logged or stored in the clear.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Asks for the code of `level` through the front end and checks it. False
// when no code is set for the level (box), the prompt was cancelled, or the
// code is wrong (box).
bool C__SIFRA(int level);

// Sets the code of level 3, 7 or 9: reads it twice without echo from the
// controlling terminal (never from arguments or the environment), in the
// terminal's character set, and stores the hash of its Windows-1250 bytes in
// SIFRE.INI, replaced through a temporary. Returns the process exit status:
// 0 stored; 1 refused with nothing changed (the two entries differ, an empty
// code, a character that is not the terminal's or has no Windows-1250 byte,
// a SIFRE.INI that is a link or not a regular file); 2 no terminal, bad
// level or write failure. It is a dialog at the terminal: its prompts (on
// the terminal) and the line that tells how it ended (on stderr) are
// Serbian, written in the terminal's character set as the code is read.
int set_access_code(int level);

// The SHA-512 crypt hash of code with a fresh random salt; empty on failure.
std::string hash_access_code(std::string_view code);
// True when code matches the stored "$6$" hash.
bool access_code_matches(std::string_view code, std::string_view hash);
// SIFRE.INI in the program folder.
std::string access_code_file();

}  // namespace base
