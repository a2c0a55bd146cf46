// A copy of a file kept before the program changes it (a repaired KASA.INI,
// a table brought to a new layout, a settings file stored in another code
// page). An older copy under the same name may be an operator's own, or the
// only record of an earlier change: it is never overwritten.
//
// The copy takes the usual name (`first`, "KASA.INI.bak", "KBLOK_02.BAK")
// when nothing stands there. Otherwise the end of its extension becomes a
// number, so that a name with a three-letter extension keeps its length and
// an 8.3 name stays one that other programs of the package can open:
//   NAME.BAK, NAME.BA1 ... NAME.BA9, NAME.B10 ... NAME.B99, NAME.100 ... NAME.999
// The first of these under which nothing stands (no file, link or folder,
// in any case of the letters) is taken. The copy is made whole under a new
// name (create_copy_whole): never over something that appeared there
// meanwhile; a name another program took first is passed over. The copy
// is no more open to others than its original: its mode is at most the
// original's and it takes the original's group (folders.h), so a file
// kept from its owner's eyes alone (SIFRE.INI) is not read from its copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/status.h"

namespace rt {

// The names a copy may take, in the order they are tried (first included).
std::vector<std::string> copy_names(const std::string& first);

// Writes `bytes`, the content of the file at `original` (links followed),
// as a new file under the first free copy name; `made` gets its path. Fails
// (the cause named, nothing written) when the original cannot be looked at
// or the copy cannot be written, or with EEXIST when every name is taken.
Status keep_copy(const std::string& first, const std::string& original, std::string_view bytes, std::string& made);

}  // namespace rt
