// The package configuration and version, as the base library gives them.
//
// The package configuration is the program folder's VALMERIX.CFG, an INI file
// whose section [CFG] the package's configuration program writes. Each key
// KEY=value becomes the public text CFG_KEY; a parameter the file does not set
// is an empty text (its feature stays off: CFG_LPTPRINT other than "LPTDA"
// forbids direct printing to LPT1). A missing or unreadable file sets nothing
// but those empty texts.
#pragma once

#include <string>

namespace base {

// Loads the package configuration into the CFG_ publics (see above).
void CFG_PROCITAJ_PARAMETRE();

// The package's version text: the version of this build ("1.0.0").
std::string GDEVER();

}  // namespace base
