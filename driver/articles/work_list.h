// The ARTIKLI work list: the one table through which articles move between a
// store's article table and the device. Its fields are the store's article
// record (platform/package/article_record.h), so records move between the
// two by position. It has no index of its own.
//
// The list is one file per installation, ARTIKLI.DBF in the program folder;
// every operation takes the name from work_list_file().
//
// Openings take a new work area. The device side opens it exclusively under
// the alias "ARTIKLI"; when that alias is already taken (the sales screen
// holds its own "ARTIKLI"), under a free alias of the list's own, and the
// caller works through the area number it gets.
#pragma once

#include <string>
#include <vector>

#include "platform/tables/dbf/field.h"
#include "runtime/value.h"

namespace driver::articles {

// The store's article record.
const std::vector<tables::FieldInfo>& work_list_fields();

// The list's file name (the full path).
std::string work_list_file();

// Makes `file` an empty work list. An existing file is first opened
// exclusively: when that fails (someone holds it), the table-in-use box names
// the file, the file stays as it was and the result is false. The selected
// area is selected again.
[[nodiscard]] bool create_work_list(const std::string& file);

// The list's file name without its folder, for messages.
std::string work_list_name();

// Opens the list in a new work area under `alias` ("ARTIKLI" on the device
// side, "LISTA" on the store side) or, when another area has that alias, a
// free one of the list's own; the area stays selected. Returns the area, or
// 0 when it did not open (NETERR set; the new, empty area stays selected),
// after a box: the network box naming the file when another program held it
// past the lock limit (the operator may try again there), else the
// table-in-use box with `busy` (empty: "RADNA LISTA: " and the file).
int open_work_list(const std::string& file, const std::string& alias = "ARTIKLI", bool exclusive = true,
                   const std::string& busy = {});

// Closes the selected area after work that wrote to `file`: true when every
// write reached the file, else F27's box ("Upis u <file> nije uspeo:" and the
// cause) and false.
[[nodiscard]] bool close_written(const std::string& file);

// ARTIKLI_CREATE(file): create_work_list. NIL.
rt::Value ARTIKLI_CREATE(const rt::Args& args);

}  // namespace driver::articles
