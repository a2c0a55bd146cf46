// Names for temporary files.
//
// GDE_TMP gives a new name on every call inside this process's own
// temporary folder (a folder "kasa-XXXXXX" under TMPDIR, else /tmp, made on
// first use with mode 0700 and removed with everything in it when the
// process ends normally; it is the scratch folder of runtime/folders.h, so
// what is written there is not synced to the disk). The folder is held through its mark file
// (runtime/leftovers.h) while the process lives; the folders of killed runs
// are removed when the next run makes its own (one listing of TMPDIR). The
// name carries no extension: the table engine adds ".DBF" for a table and
// ".NTX" for an index.
//
// TMP names a work file that several operations share and that outlives one
// call: one fixed name per installation, in the program folder.
#pragma once

#include <string>
#include <string_view>

namespace base {

// GDE_TMP(prefix): the temporary folder + "/" + prefix + a six-digit serial.
// Empty when the temporary folder cannot be made.
std::string GDE_TMP(std::string_view prefix);
// The process's temporary folder, without a trailing separator; made on
// first use, empty when it cannot be made.
std::string temp_folder();

// Removes the work folders "kasa-XXXXXX" in root that no live process
// holds (made by killed runs); folders without the mark are left alone.
void sweep_work_folders(const std::string& root);

// TMP(name, extension): the program folder + "/" + name + "." + extension.
std::string TMP(std::string_view name, std::string_view extension);

}  // namespace base
