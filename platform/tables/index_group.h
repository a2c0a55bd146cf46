// A table's index group: the index files this engine built for the table.
// What one read learns of one of them (a record reached through it does not
// hold its key: the table was changed without its indexes) holds for all of
// them, since whoever changed the table kept none of them; so they are
// marked together, and built again together.
//
// Members are found in the table's folder by what their headers record
// (ntx_page.h): the table's generation, which only an index built here for
// the table as it is now records; or, for an index named after the table,
// an earlier generation of it (built here before the table was rewritten or
// saved whole by another program, which gave it a new generation or none).
// An index made elsewhere records no generation and belongs to no group: it
// is not this engine's to mark or build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

struct GroupIndex {
  std::string path;     // full path
  uint64_t built_for;   // the generation its header records (never 0)
};

// The members of the group of the table at table_path (resolved already),
// whose generation is `generation` (0: none), sorted by name. An index
// named after the table is one whose base name is the table's, alone or
// followed by "_" and more (letter case aside), and is not named after a
// longer table of the folder (KUPCI_OS.NTX is KUPCI_OS.DBF's, not
// KUPCI.DBF's). Files whose header cannot be read are left out: opening
// them says what is wrong.
std::vector<GroupIndex> index_group(const std::string& table_path, uint64_t generation);

// Whether the index called `index` (upper case, no extension) is named after
// the table called `table` (upper case, no extension) in `folder`, as
// index_group() tells it.
bool named_after(const std::string& folder, const std::string& index, const std::string& table);

}  // namespace tables
