// Whether a table, and an index file of it, can serve as a USE of them would
// take them, and for the index further: every entry walked. The register's
// start asks it of each table and index it relies on, so that a file that
// would fail later (cut short, a header and no root page, pages that are not
// a tree) is told, or built again, before the sales screen meets it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/field.h"
#include "platform/tables/dbf/table.h"

#include "platform/tables/work_area.h"

namespace tables {

// Whether the open table has every field of `needed` (case aside) of its
// type: C, D and L as they are, N as N or F with at least the decimals
// wanted. More fields (of any type), another order or other widths are the
// table's own affair. Else Corruption naming the first of `needed` that does
// not fit: "KASO_02.DBF: no field DOBE_" (a table of another layout), or
// "KASA_02.DBF: field DAT0_ is of type C, not D" ("N 13.2, not N 13.3" for
// too few decimals).
Status fields_fit(const dbf::Table& table, const std::vector<FieldInfo>& needed);

// Opens the table as a shared USE would (for reading and writing, in an area
// of its own, so no alias or work area of the caller is touched) and closes
// it again: ok when a USE of it would succeed and its fields fit `needed`
// (fields_fit); else why not (Locked when another open holds it
// exclusively, NotFound when it is not there, Corruption or IOError when the
// engine refuses the file, fields_fit's Corruption). A header whose fields
// do not fit is told so even when its first record does not read as a
// record of theirs (a text in a field `needed` wants a number in).
Status table_condition(std::string_view table_file, const std::vector<FieldInfo>& needed = {});

// Whether the table's header could be read and lacks a field of `needed`
// or holds one of another type (fields_fit): a table of another layout,
// whatever its records hold. False when the header cannot be read (held
// exclusively elsewhere, damaged, not there).
bool of_another_layout(std::string_view table_file, const std::vector<FieldInfo>& needed);

// index_state(); then, for an index that state calls fitting and a key
// given, OtherKey when the key expression the index holds is not that key
// (blanks and letter case aside); then the table is opened shared and
// read-only, the index as its order, and every entry is walked. Unreadable
// when the engine refuses the index or a page of it, an entry names no
// record of the table, the entries are out of order, or the walk meets more
// entries than the file's pages can hold: such an index
// cannot serve the table, as one that cannot be opened cannot. A table that
// cannot be opened (held exclusively elsewhere, or damaged itself) is not
// the index's fault: then index_state()'s answer stands, or TableUnreadable
// for a damaged table.
IndexState index_condition(std::string_view table_file, std::string_view index_file, std::string_view key = {});

// Whether the table holds no generation (its bytes 20..27 zero) while the
// index records one: the table was saved whole by a program that keeps
// none (a spreadsheet's dBase export), which drops the code-page mark too.
bool saved_whole_elsewhere(std::string_view table_file, std::string_view index_file);

// Whether the index records the generation the table holds now: built here
// since the table's last rewrite, or since rows left past its count were
// taken in. False for an index made elsewhere (it records none), and when
// either file cannot be read.
bool built_for_table_as_it_is(std::string_view table_file, std::string_view index_file);

// The index files beside the table that were built for it as it is now:
// named after it (its base name, alone or followed by "_" and more, with
// ".NTX", letter case aside) and recording the generation it holds (built
// here since its last rewrite), with no mark that keeps them from use. A
// command that writes rows into a table it is handed by name opens these
// with it, so that they keep every row. Indexes made elsewhere record no
// generation and are not found. Sorted by name; full paths.
std::vector<std::string> indexes_of(std::string_view table_file);

// Gives the table the Windows-1250 code-page mark, as the register's own
// tables carry it, when it has none (0x00); any other mark, and every other
// byte, stays. Done under an exclusive open: Locked when another open holds
// the table.
Status mark_windows_1250(std::string_view table_file);

}  // namespace tables
