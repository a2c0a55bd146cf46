// What a folder holds, listed once per process: the data folder is shared
// with the package's other programs and may hold any number of files, so a
// look-up must not read all of them each time.
//
// A look-up tries the name in capitals and in small letters first (how
// nearly every name is spelled); only a name in mixed case needs the
// listing. A folder is listed the first time such a look-up is made in it,
// once per process (a child made by fork lists again). The listing is kept fresh by the names this process creates
// and removes (note_created, note_removed); when a look-up misses and the
// folder has changed since in ways this process did not report, the folder
// is listed again. A name found in the listing is checked to exist still.
// What the listing can miss: a name in mixed case that another program
// made within a clock tick (a few milliseconds) of a change this process
// reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The name of the entry of dir (empty: the current folder) that matches
// name ignoring case; empty when there is none.
std::string find_ignoring_case(const std::string& dir, std::string_view name);

// For tests: how many times this process has read a folder's names.
uint64_t folder_listings();

// This process made (or renamed into place) the file at path; removed it.
void note_created(const std::string& path);
void note_removed(const std::string& path);

}  // namespace rt
