// The register's own data folder at the start.
//
// KASA.INI [KASA_CFG] cLokacija_Prijema names the data folder the register
// was activated for. A start in another folder would form a default
// database there and move KASA.INI to store 11 and register 11, and the
// register would then run on the wrong tables in its own folder too. So
// when the key names a folder that exists and the current folder is another
// one (both after following links), the start says so and ends before it
// changes anything. The factory value, an empty key or a folder that does
// not exist leave the start as it was (the default database and the
// fall-back to store 11 and register 11).
#pragma once

#include <optional>
#include <string>

namespace settings::store {

struct ForeignFolder {
  std::string configured;  // the register's data folder, links followed
  std::string current;     // the current folder, links followed
};

// The two folders when the start runs in a folder other than `location`.
std::optional<ForeignFolder> foreign_data_folder(const std::string& location);

// The box naming both folders.
void foreign_folder_box(const ForeignFolder& folders);

}  // namespace settings::store
